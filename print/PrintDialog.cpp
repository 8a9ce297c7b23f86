/*
 * Shows printing's questions and messages on row 25 and turns the answers into the range a listing
 * prints. PrintList calls ChoosePrintOption, then AwaitReadyPrinter, and Esc at either ends the
 * print before a job is opened. The choice and range stay in t.print, where PrintListing reads the
 * range.
 */
#include "print/PrintDialog.h"

#include "state/Tapolog.h"
#include "ui/HighlightMenu.h"
#include "ui/Notice.h"
#include "ui/PcKey.h"
#include "ui/Toolkit.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The two options in the order PrintOption numbers them; each label fills a gap of the
// dialog's fixed text. With two options every move goes to the other one.
constexpr std::array<MenuItem, 2> PrintOptionMenu{{{25, 8, "All"}, {25, 27, "Just"}}};

constexpr std::array<Tone, 3> PrintStartTones{{{3000, 2}, {2000, 2}, {1000, 2}}};

// The menu's labels fit the gaps left here: " items, or" ends at column 25, Just takes 27 to 30
// and "the" starts at 32. A change to these texts moves the columns in PrintOptionMenu too.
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

} // namespace

bool ChoosePrintOption(Tapolog& t) {
    DrawDialogText(t);
    // The first print of the run highlights All.
    if (!RunHighlightMenu(t, PrintOptionMenu, t.print.PrintChoice, t.help.HelpContext,
                          MenuLayout::Row))
        return false;
    PrintState& p = t.print;
    // With 12 items and position 5, All gives 1 to 12 and Just 5 to 5; an empty list gives 1 to 0,
    // so no item is printed. PrintListing moves PrintFirst on at page breaks, so it must be set
    // again for each print.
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
    // The 30 blanks run from column 38 to 67, clearing what stood between the two key caps.
    s.PrintAt(25, 38, std::string(30, ' '), Colour::Black, Colour::Black);
    DrawKeyCap(t, 25, 68, " Esc ", " Return");
}

bool AwaitReadyPrinter(Tapolog& t) {
    ShowPrinterReadyPrompt(t);
    for (;;) {
        t.screen.Focus(25, 2);
        GetKey(t);
        if (t.KeyCode == PcKey::Esc) return false;
        if (t.KeyCode == PcKey::Enter) return true;
    }
}

// PrintListing calls this at the start of each page, so the tones sound again every time.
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
