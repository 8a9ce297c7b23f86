#include "help/HelpViewer.h"

#include "state/Tapolog.h"
#include "platform/Glyph.h"
#include "ui/PcKey.h"
#include "ui/ScrollKeys.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int WindowTop = 4, WindowLeft = 10, WindowBottom = 23, WindowRight = 70;
constexpr int TextRow = 7, TextColumn = 12, TextRows = 14, TextWidth = 58;
constexpr int LegendRow = 22;
constexpr Colour FrameColour = Colour::Red, TitleColour = Colour::LightMagenta,
                 TextColour = Colour::Cyan;

// Down and PgDn stop where the last line fills the window's last row; End goes further.
constexpr int LastFirstLine = HelpLineCount - TextRows + 1; // 164
constexpr int EndFirstLine = 171;

// How each key moves the window's first line.
constexpr std::array<ScrollKey, 7> ScrollKeyTable{{
    {PcKey::Down, 1, LastFirstLine},
    {PcKey::Space, 1, LastFirstLine},
    {PcKey::Up, -1, 1},
    {PcKey::PgDn, 15, LastFirstLine},
    {PcKey::PgUp, -15, 1},
    {PcKey::Home, 0, 1},
    {PcKey::End, 0, EndFirstLine},
}};

void DrawDivider(Tapolog& t, int row) {
    std::string divider(1, Glyph::DoubleLeftTee);
    divider.append(WindowRight - WindowLeft - 1, Glyph::DoubleRule);
    divider.push_back(Glyph::DoubleRightTee);
    t.screen.PrintAt(row, WindowLeft, divider, FrameColour, Colour::Black);
}

void DrawWindow(Tapolog& t) {
    DrawBox(t, WindowTop, WindowLeft, WindowBottom, WindowRight, FrameColour, Colour::Black);
    t.screen.PrintAt(5, 12, "Help Screen ", TitleColour, Colour::Black);
    DrawDivider(t, 6);
    DrawDivider(t, 21);
}

void ReportMissingFile(Tapolog& t) {
    DrawBox(t, 8, 25, 17, 55, Colour::LightCyan, Colour::Black);
    t.screen.PrintAt(10, 34, "Cannot locate", Colour::Brown, Colour::Black);
    t.screen.PrintAt(12, 34, t.help.HelpFileName, Colour::Yellow, Colour::Black);
    t.screen.PrintAt(14, 38, "file", Colour::Brown, Colour::Black);
    t.screen.PrintAt(LegendRow, 12, "Press any key...", Colour::LightRed, Colour::Black);
    t.screen.Focus(10, 34);
    WaitAnyKey(t);
}

void DrawScrollLegend(Tapolog& t) {
    DrawScrollCap(t, LegendRow, 12, " Scroll" + std::string(36, ' '));
    DrawKeyCap(t, LegendRow, t.screen.cursorColumn, " Esc ", " Return");
}

// Help lines from first on, one a row, each cut or padded to the window's width; a line
// number outside the help text shows as a blank row.
void ShowLines(Tapolog& t, int first) {
    t.screen.SetColours(TextColour, Colour::Black);
    for (int row = 0; row < TextRows; ++row) {
        const int line = first + row;
        std::string text;
        if (line >= 1 && line <= HelpLineCount)
            text = t.help.HelpLines[static_cast<std::size_t>(line)].substr(0, TextWidth);
        text.resize(TextWidth, ' ');
        t.screen.PrintAt(TextRow + row, TextColumn, text);
    }
}

// Refused keys and keys without a rule leave the first line as it was.
void ScrollLoop(Tapolog& t) {
    DrawScrollLegend(t);
    t.screen.SetColours(TextColour, Colour::Black);
    for (;;) {
        ShowLines(t, t.help.HelpContext);
        t.screen.Focus(TextRow, TextColumn);
        GetKey(t);
        if (t.KeyCode == PcKey::Esc) return;
        if (Scroll(ScrollKeyTable, t.KeyCode, t.help.HelpContext) == ScrollResult::Refused)
            ErrorBeep(t);
    }
}

} // namespace

void ShowHelp(Tapolog& t) {
    TextScreen& s = t.screen;
    // Armed only while the add form collects its fields, whose editor shows the cursor.
    const bool inAddForm = t.keyboard.EscArmed();
    s.cursorVisible = false;
    t.keyboard.DisarmF1();
    t.keyboard.DisarmEsc();
    SaveScreen(t);
    const int cursorRow = s.cursorRow, cursorColumn = s.cursorColumn;
    // The window opens while the screen under it waits for a key, its focus set.
    const int focusRow = s.focusRow, focusColumn = s.focusColumn;
    // Output may leave the cursor just past column 80; the cell under it is the last one.
    const std::uint8_t attribute = s.AttributeAt(std::clamp(cursorRow, 1, ScreenRows),
                                                 std::clamp(cursorColumn, 1, ScreenColumns));
    ClearKeyLegend(t);
    DrawWindow(t);
    if (t.help.HelpAvailable)
        ScrollLoop(t);
    else
        ReportMissingFile(t);

    FlushKeyboard(t);
    RestoreScreen(t);
    // The viewer runs only from the armed trap (directly, or as a held F1 is released,
    // which arms it first), so arming it is putting it back as it was.
    t.keyboard.ArmF1();
    if (inAddForm) {
        t.keyboard.ArmEsc();
        s.cursorVisible = true;
    }
    s.Locate(cursorRow, cursorColumn);
    s.Focus(focusRow, focusColumn);
    s.SetColours(AttributeForeground(attribute), AttributeBackground(attribute));
}
