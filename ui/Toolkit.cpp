/*
 * Gives the screens their shared drawing, sound and key reading, all working on the one Pc passed
 * in. Drawing changes only the cells and pen state in pc.screen; the warning sounds present that
 * screen first, and waiting for a key presents it too. Keys come from pc.keyboard, whose traps can
 * run during a flush or a wait, and GetKey leaves its result in pc for the caller to compare.
 */
#include "ui/Toolkit.h"

#include "platform/Glyph.h"
#include "platform/Version.h"
#include "ui/PcKey.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr std::array<Tone, 1> ErrorBeepTones{{{400, 0.2}}};
constexpr std::array<Tone, 3> AlarmTones{{{150, 1}, {32000, 2}, {110, 4}}};
constexpr std::array<Tone, 1> ClickTones{{{4000, 0.01}}};
constexpr std::array<Tone, 1> BeepTones{{{800, 4.5}}};
constexpr double BeepPeriodTicks = 8;

// Capitals of code page 437 and their small letters.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> Cp437Capitals{
    {{128, 135}, {154, 129}, {144, 130}, {142, 132}, {143, 134}, {165, 164}, {153, 148}}};

// A warning is heard with what it warns about already on the screen.
void Warn(Pc& pc, SoundName name, std::span<const Tone> tones) {
    pc.machine.Present(pc.screen);
    pc.machine.Play(name, tones);
}

} // namespace

void DrawBox(Pc& pc, int top, int left, int bottom, int right, Colour foreground,
             Colour background) {
    TextScreen& s = pc.screen;
    s.SetColours(foreground, background);
    // The box's edges are inclusive, so left 10 and right 20 leave 20 - 10 - 1 = 9 cells inside;
    // right must be greater than left.
    const std::string inside(static_cast<std::size_t>(right - left - 1), ' ');
    for (int row = top + 1; row <= bottom - 1; ++row) s.PrintAt(row, left + 1, inside);
    s.PrintAt(top, left, std::string(1, Glyph::DoubleTopLeft));
    s.PrintAt(bottom, left, std::string(1, Glyph::DoubleBottomLeft));
    s.PrintAt(top, right, std::string(1, Glyph::DoubleTopRight));
    s.PrintAt(bottom, right, std::string(1, Glyph::DoubleBottomRight));
    const std::string rule(static_cast<std::size_t>(right - left - 1), Glyph::DoubleRule);
    s.PrintAt(top, left + 1, rule);
    s.PrintAt(bottom, left + 1, rule);
    const std::string side(1, Glyph::DoubleSide);
    for (int row = top + 1; row <= bottom - 1; ++row) s.PrintAt(row, left, side);
    for (int row = top + 1; row <= bottom - 1; ++row) s.PrintAt(row, right, side);
}

void DrawScreenFrame(Pc& pc, std::string_view title, Colour ruleColour) {
    TextScreen& s = pc.screen;
    s.background = Colour::Black;
    s.Clear();
    s.PrintAt(1, 2, "Tapolog ", Colour::LightMagenta, Colour::Black);
    s.foreground = Colour::Magenta;
    s.Print(TapologVersion);
    // Centres the title about column 40: 11 characters start at 40 - 5 = 35 and end at 45.
    s.PrintAt(1, 40 - static_cast<int>(title.size()) / 2, title, Colour::Yellow, Colour::Black);
    const DateTime now = pc.machine.Now();
    char date[16];
    // The remainders keep each part to two digits, 2031 becoming 31, so the date fills columns 72
    // to 79.
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", now.month % 100, now.day % 100,
                  now.year % 100);
    s.PrintAt(1, 72, date, Colour::Magenta, Colour::Black);
    const std::string rule(78, Glyph::DoubleRule);
    s.PrintAt(2, 2, rule, ruleColour, Colour::Black);
    s.PrintAt(24, 2, rule);
}

void ClearKeyLegend(Pc& pc) {
    pc.screen.background = Colour::Black;
    pc.screen.PrintAt(25, 2, std::string(78, ' '));
}

// Folds capitals so that callers compare one code per letter: 'Y' (89) becomes 121, and 142
// becomes 132 through the table. Extended keys return before the folding, as a scan code in the
// range of the capitals must stay as it is.
int PcKeyCode(const KeyEvent& key) {
    if (key.Extended()) return key.scan;
    std::uint8_t c = key.character;
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    for (const auto& [capital, small] : Cp437Capitals)
        if (c == capital) return small;
    return c;
}

void GetKey(Pc& pc) {
    // Keys typed ahead must not answer a screen the user has not yet seen. A trap key that arrived
    // behind them stays with the keyboard and fires in the wait below.
    FlushKeyboard(pc);
    const KeyEvent key = pc.keyboard.Wait();
    // The focus lasts for one key only, so a caller that loops has to set it again before each
    // call.
    pc.screen.ClearFocus();
    pc.KeyCode = PcKeyCode(key);
    pc.KeyText = std::string(1, static_cast<char>(pc.KeyCode));
    pc.KeyRow = key.row;
    pc.KeyColumn = key.column;
    pc.machine.Play(SoundName::Click, ClickTones);
}

// Unlike GetKey, leaves KeyCode, KeyText and the clicked cell untouched and plays no click.
void WaitAnyKey(Pc& pc) {
    FlushKeyboard(pc);
    pc.keyboard.Wait();
    pc.screen.ClearFocus();
}

void FlushKeyboard(Pc& pc) {
    pc.keyboard.Flush();
}

void ClearShiftLocks(Pc& pc) {
    pc.machine.ClearLocks();
}

void ErrorBeep(Pc& pc) {
    Warn(pc, SoundName::ErrorBeep, ErrorBeepTones);
}

void AlarmSound(Pc& pc) {
    Warn(pc, SoundName::Alarm, AlarmTones);
}

void Beep(Pc& pc, int count) {
    for (int i = 0; i < count; ++i) {
        Warn(pc, SoundName::Beep, BeepTones);
        // The next beep, or the return, comes a fixed time after the tone started.
        pc.machine.Sleep(BeepPeriodTicks - BeepTones[0].ticks);
    }
}

void SaveScreen(Pc& pc) {
    // There is one save area, so a second save before the restore replaces the first. The cells
    // alone are kept, not the pen colours or the cursor.
    pc.ScreenSaveArea = pc.screen.cells;
}

void RestoreScreen(Pc& pc) {
    pc.screen.cells = pc.ScreenSaveArea;
}

void DrawKeyCap(Pc& pc, int row, int column, std::string_view cap, std::string_view meaning) {
    // Mouse clicks find a legend key by the attributes of these two pens, so a cap or meaning
    // drawn in other colours would not respond to them.
    PrintAt(pc.screen, row, column, cap, Role::KeyCap);
    SetPen(pc.screen, Role::KeyMeaning);
    pc.screen.Print(meaning);
}

bool ReadYesNo(Pc& pc, int questionRow, int questionColumn) {
    // The answers' letters, as the question shows them ("y/n"), answer it when clicked.
    std::array<ClickTarget, 2> answers{};
    std::span<const ClickTarget> targets;
    // Looks at the screen itself, so the question must be drawn before the call. With "y/n" at
    // column 30, column 30 answers yes and 32 no; without it targets stays empty and the keys
    // alone answer.
    for (int column = questionColumn; column + 2 <= ScreenColumns; ++column) {
        const TextScreen& s = pc.screen;
        if (PcKeyCode(KeyEvent::Char(s.CharAt(questionRow, column))) == PcKey::Y &&
            s.CharAt(questionRow, column + 1) == '/' &&
            PcKeyCode(KeyEvent::Char(s.CharAt(questionRow, column + 2))) == PcKey::N) {
            answers = {{{questionRow, column, column, KeyEvent::Char(PcKey::Y)},
                        {questionRow, column + 2, column + 2, KeyEvent::Char(PcKey::N)}}};
            targets = answers;
            break;
        }
    }
    const ClickTargetsInUse clicks(pc.keyboard, targets);
    for (;;) {
        pc.screen.Focus(questionRow, questionColumn);
        GetKey(pc);
        if (pc.KeyCode == PcKey::Y) return true;
        if (pc.KeyCode == PcKey::N) return false;
    }
}

void DrawScrollCap(Pc& pc, int row, int column, std::string_view meaning) {
    // The two arrows must stay adjacent and in the cap's pen: the mouse wheel acts as Up and Down
    // only while that pair is on the screen.
    DrawKeyCap(pc, row, column, std::string{Glyph::ArrowUp, Glyph::ArrowDown}, meaning);
}
