#include "help/HelpViewer.h"

#include "app/Tapolog.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int WindowTop = 4, WindowLeft = 10, WindowBottom = 23, WindowRight = 70;
constexpr int TextRow = 7, TextColumn = 12, TextRows = 14, TextWidth = 58;
constexpr int LegendRow = 22;
constexpr int FrameColour = 4, TitleColour = 13, TextColour = 3;
constexpr int EscCode = 27;

// Down and PgDn stop where the last line fills the window's last row; End goes further.
constexpr int LastFirstLine = HelpLineCount - TextRows + 1; // 164
constexpr int EndFirstLine = 171;

// A scroll key: a step of so many lines no further than limit, or (step 0) a jump to
// limit. Refused, with nothing moving, when the first line is already at limit.
struct ScrollKey {
    int code;
    int step;
    int limit;
};

constexpr std::array<ScrollKey, 7> ScrollKeyTable{{
    {80, 1, LastFirstLine},  // Down
    {32, 1, LastFirstLine},  // Space
    {72, -1, 1},             // Up
    {81, 15, LastFirstLine}, // PgDn
    {73, -15, 1},            // PgUp
    {71, 0, 1},              // Home
    {79, 0, EndFirstLine},   // End
}};

void DrawDivider(Tapolog& t, int row) {
    std::string divider(1, static_cast<char>(204));
    divider.append(WindowRight - WindowLeft - 1, static_cast<char>(205));
    divider.push_back(static_cast<char>(185));
    t.screen.PrintAt(row, WindowLeft, divider, FrameColour, 0);
}

void DrawWindow(Tapolog& t) {
    DrawBox(t, WindowTop, WindowLeft, WindowBottom, WindowRight, FrameColour, 0);
    t.screen.PrintAt(5, 12, "Help Screen ", TitleColour, 0);
    DrawDivider(t, 6);
    DrawDivider(t, 21);
}

void ReportMissingFile(Tapolog& t) {
    DrawBox(t, 8, 25, 17, 55, 11, 0);
    t.screen.PrintAt(10, 34, "Cannot locate", 6, 0);
    t.screen.PrintAt(12, 34, t.shell.HelpFileName, 14, 0);
    t.screen.PrintAt(14, 38, "file", 6, 0);
    t.screen.PrintAt(LegendRow, 12, "Press any key...", 12, 0);
    WaitAnyKey(t);
}

void DrawScrollLegend(Tapolog& t) {
    const std::string arrows{static_cast<char>(24), static_cast<char>(25)};
    t.screen.PrintAt(LegendRow, 12, arrows, 0, 7);
    t.screen.SetColours(6, 0);
    t.screen.Print(" Scroll" + std::string(36, ' '));
    DrawKeyCap(t, LegendRow, t.screen.cursorColumn, " Esc ", " Return");
}

// Help lines from first on, one a row, each cut or padded to the window's width; a line
// number outside the help text shows as a blank row.
void ShowLines(Tapolog& t, int first) {
    t.screen.SetColours(TextColour, 0);
    for (int row = 0; row < TextRows; ++row) {
        const int line = first + row;
        std::string text;
        if (line >= 1 && line <= HelpLineCount)
            text = t.shell.HelpLines[static_cast<std::size_t>(line)].substr(0, TextWidth);
        text.resize(TextWidth, ' ');
        t.screen.PrintAt(TextRow + row, TextColumn, text);
    }
}

// The first line after a key; refused keys and keys without a rule leave it as it was.
void Scroll(Tapolog& t, int keyCode) {
    int& first = t.shell.HelpContext;
    for (const ScrollKey& key : ScrollKeyTable) {
        if (key.code != keyCode) continue;
        const bool refused = key.step > 0   ? first >= key.limit
                             : key.step < 0 ? first <= key.limit
                                            : first == key.limit;
        if (refused) {
            ErrorBeep(t);
        } else if (key.step > 0) {
            first = std::min(first + key.step, key.limit);
        } else if (key.step < 0) {
            first = std::max(first + key.step, key.limit);
        } else {
            first = key.limit;
        }
        return;
    }
}

void ScrollLoop(Tapolog& t) {
    DrawScrollLegend(t);
    t.screen.SetColours(TextColour, 0);
    for (;;) {
        ShowLines(t, t.shell.HelpContext);
        GetKey(t);
        if (t.KeyCode == EscCode) return;
        Scroll(t, t.KeyCode);
    }
}

} // namespace

void ShowHelp(Tapolog& t) {
    TextScreen& s = t.screen;
    s.cursorVisible = false;
    t.keyboard.DisarmF1();
    t.keyboard.DisarmEsc();
    SaveScreen(t);
    const int cursorRow = s.cursorRow, cursorColumn = s.cursorColumn;
    // Output may leave the cursor just past column 80; the cell under it is the last one.
    const std::uint8_t attribute = s.AttributeAt(std::clamp(cursorRow, 1, ScreenRows),
                                                 std::clamp(cursorColumn, 1, ScreenColumns));
    ClearKeyLegend(t);
    DrawWindow(t);
    if (t.shell.HelpAvailable)
        ScrollLoop(t);
    else
        ReportMissingFile(t);

    FlushKeyboard(t);
    RestoreScreen(t);
    // The viewer runs only from the armed trap (directly, or as a held F1 is released,
    // which arms it first), so arming it is putting it back as it was.
    t.keyboard.ArmF1();
    if (t.shell.EscTrapActive) {
        t.keyboard.ArmEsc();
        s.cursorVisible = true;
    }
    s.Locate(cursorRow, cursorColumn);
    s.SetColours(AttributeForeground(attribute), AttributeBackground(attribute));
}
