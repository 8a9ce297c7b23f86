#include "print/PrintDialog.h"

#include "app/Tapolog.h"
#include "ui/Notice.h"
#include "ui/PcKey.h"
#include "ui/Toolkit.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

struct PrintOptionLabel {
    int column;
    const char* label;
};

// The two options in the order PrintOption numbers them; each label fills a gap of the
// dialog's fixed text.
constexpr std::array<PrintOptionLabel, 2> PrintOptionLabels{{{8, "All"}, {27, "Just"}}};

// Any of these moves the highlight to the other option.
constexpr std::array<int, 5> FlipKeys{PcKey::Up, PcKey::Down, PcKey::Left, PcKey::Right,
                                      PcKey::Space};

constexpr std::array<Tone, 3> PrintStartTones{{{3000, 2}, {2000, 2}, {1000, 2}}};

bool IsFlipKey(int code) {
    for (int key : FlipKeys)
        if (code == key) return true;
    return false;
}

void DrawDialogText(Tapolog& t) {
    TextScreen& s = t.screen;
    s.PrintAt(25, 2, "Print     ", Colour::Brown, Colour::Black);
    char count[8];
    std::snprintf(count, sizeof count, "%4d", t.list.ListCount);
    s.PrintAt(25, 12, count, Colour::LightMagenta, Colour::Black);
    s.PrintAt(25, 16, " items, or      the above item?                 ", Colour::Brown,
              Colour::Black);
    s.PrintAt(25, 64, "    ", Colour::Brown, Colour::Black);
}

void DrawPrintOptions(Tapolog& t) {
    for (int option = PrintOption::All; option <= PrintOption::Just; ++option) {
        const PrintOptionLabel& entry = PrintOptionLabels[option - 1];
        PrintAt(t.screen, 25, entry.column, entry.label,
                option == t.print.PrintChoice ? Role::HighlightedOption : Role::OtherOption);
    }
}

} // namespace

bool ChoosePrintOption(Tapolog& t) {
    DrawDialogText(t);
    if (t.print.PrintChoice == 0) t.print.PrintChoice = PrintOption::All;
    for (;;) {
        DrawPrintOptions(t);
        GetKey(t);
        if (IsFlipKey(t.KeyCode)) {
            t.print.PrintChoice =
                t.print.PrintChoice == PrintOption::All ? PrintOption::Just : PrintOption::All;
        } else if (t.KeyCode == PcKey::Enter) {
            break;
        } else if (t.KeyCode == PcKey::Esc) {
            return false;
        }
    }
    PrintState& p = t.print;
    if (p.PrintChoice == PrintOption::All) {
        p.PrintFirst = 1;
        p.PrintLast = t.list.ListCount;
        p.PrintWholeList = true;
    } else {
        p.PrintFirst = p.PrintLast = t.list.ListPosition;
        p.PrintWholeList = false;
    }
    return true;
}

void ShowPrinterReadyPrompt(Tapolog& t) {
    ClearKeyLegend(t);
    TextScreen& s = t.screen;
    s.PrintAt(25, 2, "Ready your printer and press ", Colour::Brown, Colour::Black);
    PrintAt(s, 25, 31, " ENTER ", Role::KeyCap);
    s.PrintAt(25, 38, std::string(30, ' '), Colour::Black, Colour::Black);
    DrawKeyCap(t, 25, 68, " Esc ", " Return");
}

bool AwaitReadyPrinter(Tapolog& t) {
    ShowPrinterReadyPrompt(t);
    for (;;) {
        GetKey(t);
        if (t.KeyCode == PcKey::Esc) return false;
        if (t.KeyCode == PcKey::Enter) return true;
    }
}

void ShowPrintingMessage(Tapolog& t) {
    ClearKeyLegend(t);
    t.machine.Play(SoundName::PrintStart, PrintStartTones);
    ShowNotice(t, "Printing in progress--   ", Pen{Colour::LightRed}, NoticeTail::PleaseStandBy);
}

void ShowPrinterProblem(Tapolog& t) {
    ClearKeyLegend(t);
    AlarmSound(t);
    ShowNoticeAndWait(t, "There's a problem with the printer--  ", Role::Refusal, 15);
}
