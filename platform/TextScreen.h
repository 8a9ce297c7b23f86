#pragma once
// The colour text adapter in memory: 25 x 80 cells of 16 bits (character in the
// low byte, attribute in the high byte), the cursor, the current colours and the
// border. Every screen routine writes here; only a Machine shows it.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenCells = ScreenRows * ScreenColumns;

using ScreenCellArray = std::array<std::uint16_t, ScreenCells>;

// Attribute byte from a foreground (0-15, or 16-31 for blinking) and a background (0-7).
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
    const int blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}
constexpr int AttributeForeground(std::uint8_t attribute) {
    return attribute & 15;
}
constexpr int AttributeBackground(std::uint8_t attribute) {
    return (attribute >> 4) & 7;
}
constexpr bool AttributeBlink(std::uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

// The adapter's sixteen colours, in PC order.
namespace colour_names {
// Foregrounds take all 16, backgrounds the first 8. Written Colour::Yellow; converts to
// the adapter's number where the screen takes one.
enum Colour : int {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White
};
} // namespace colour_names
using colour_names::Colour;

// The adapter's sixteen colours as it shows them (0xRRGGBB), in PC order.
inline constexpr std::array<std::uint32_t, 16> VgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct TextScreen {
    ScreenCellArray cells{};
    int cursorRow = 1;    // 1-25
    int cursorColumn = 1; // 1-80
    bool cursorVisible = false;
    int cursorStart = 6; // scan lines of the cursor shape: 6-7 normal, 4-7 insert
    int cursorEnd = 7;
    int foreground = 7; // 0-15, 16-31 blinking
    int background = 0; // 0-7
    int border = 0;     // 0-15
    // Where the cursor is parked while it is hidden: the first cell of what has focus (the
    // highlighted option, the question asked), which screen readers and braille displays
    // follow. Row 0: nothing has focus.
    int focusRow = 0;
    int focusColumn = 0;

    TextScreen() { Clear(); }

    static int Index(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }
    static bool Inside(int row, int column) {
        return row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns;
    }

    std::uint8_t CharAt(int row, int column) const {
        return static_cast<std::uint8_t>(cells[Index(row, column)] & 0xFF);
    }
    std::uint8_t AttributeAt(int row, int column) const {
        return static_cast<std::uint8_t>(cells[Index(row, column)] >> 8);
    }
    std::uint8_t CurrentAttribute() const { return MakeAttribute(foreground, background); }

    void SetColours(int fg, int bg) {
        foreground = fg;
        background = bg;
    }
    void Locate(int row, int column) {
        cursorRow = row;
        cursorColumn = column;
    }
    void Focus(int row, int column) {
        focusRow = row;
        focusColumn = column;
    }
    void ClearFocus() { Focus(0, 0); }

    // One cell; positions outside the screen are dropped.
    void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        if (!Inside(row, column)) return;
        cells[Index(row, column)] =
            static_cast<std::uint16_t>(character | (static_cast<unsigned>(attribute) << 8));
    }

    // Writes code page 437 bytes at the cursor in the current colours and moves the
    // cursor behind them, as the PC's text output does (no wrapping past column 80).
    void Print(std::string_view text) {
        const std::uint8_t attribute = CurrentAttribute();
        for (unsigned char c : text) {
            Put(cursorRow, cursorColumn, c, attribute);
            if (cursorColumn <= ScreenColumns) ++cursorColumn;
        }
    }
    void PrintAt(int row, int column, std::string_view text) {
        Locate(row, column);
        Print(text);
    }
    void PrintAt(int row, int column, std::string_view text, int fg, int bg) {
        SetColours(fg, bg);
        PrintAt(row, column, text);
    }

    // Blanks every cell in the current background (the foreground kept).
    void Clear() {
        const std::uint16_t blank =
            static_cast<std::uint16_t>(' ' | (static_cast<unsigned>(CurrentAttribute()) << 8));
        cells.fill(blank);
        Locate(1, 1);
    }
};
