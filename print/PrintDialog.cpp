#include "print/PrintDialog.h"

#include "app/Tapolog.h"
#include "ui/Toolkit.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

struct PrintOption {
    int column;
    const char* label;
};

// The two options, numbered 1 and 2 as PrintChoice counts them; each label fills a gap
// of the dialog's fixed text.
constexpr std::array<PrintOption, 2> PrintOptions{{{8, "All"}, {27, "Just"}}};

constexpr int KeyEnter = 13, KeyEsc = 27, KeySpace = 32;
constexpr std::array<int, 5> FlipKeys{Scan::Up, Scan::Down, Scan::Left, Scan::Right, KeySpace};

constexpr std::array<Tone, 3> PrintStartTones{{{3000, 2}, {2000, 2}, {1000, 2}}};

bool IsFlipKey(int code) {
    for (int key : FlipKeys)
        if (code == key) return true;
    return false;
}

void DrawDialogText(Tapolog& t) {
    TextScreen& s = t.screen;
    s.PrintAt(25, 2, "Print     ", 6, 0);
    char count[8];
    std::snprintf(count, sizeof count, "%4d", t.list.ListCount);
    s.PrintAt(25, 12, count, 13, 0);
    s.PrintAt(25, 16, " items, or      the above item?                 ", 6, 0);
    s.PrintAt(25, 64, "    ", 6, 0);
}

void DrawPrintOptions(Tapolog& t) {
    for (int option = 1; option <= 2; ++option) {
        const PrintOption& entry = PrintOptions[option - 1];
        if (option == t.print.PrintChoice)
            t.screen.PrintAt(25, entry.column, entry.label, 0, 7);
        else
            t.screen.PrintAt(25, entry.column, entry.label, 6, 0);
    }
}

} // namespace

bool ChoosePrintOption(Tapolog& t) {
    DrawDialogText(t);
    if (t.print.PrintChoice == 0) t.print.PrintChoice = 1;
    for (;;) {
        DrawPrintOptions(t);
        GetKey(t);
        if (IsFlipKey(t.KeyCode)) {
            t.print.PrintChoice = 3 - t.print.PrintChoice;
        } else if (t.KeyCode == KeyEnter) {
            break;
        } else if (t.KeyCode == KeyEsc) {
            return false;
        }
    }
    PrintState& p = t.print;
    if (std::string_view(PrintOptions[p.PrintChoice - 1].label) == "All") {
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
    s.PrintAt(25, 2, "Ready your printer and press ", 6, 0);
    s.PrintAt(25, 31, " ENTER ", 0, 7);
    s.PrintAt(25, 38, std::string(30, ' '), 0, 0);
    DrawKeyCap(t, 25, 68, " Esc ", " Return");
}

bool AwaitReadyPrinter(Tapolog& t) {
    ShowPrinterReadyPrompt(t);
    for (;;) {
        GetKey(t);
        if (t.KeyCode == KeyEsc) return false;
        if (t.KeyCode == KeyEnter) return true;
    }
}

void ShowPrintingMessage(Tapolog& t) {
    ClearKeyLegend(t);
    t.machine.Play(SoundName::PrintStart, PrintStartTones);
    t.screen.PrintAt(25, 2, "Printing in progress--   ", 12, 0);
    t.screen.SetColours(6, 0);
    t.screen.Print("Please stand by...");
}

void ShowPrinterProblem(Tapolog& t) {
    ClearKeyLegend(t);
    AlarmSound(t);
    t.screen.PrintAt(25, 15, "There's a problem with the printer--  ", 12, 0);
    t.screen.SetColours(6, 0);
    t.screen.Print("Press any key...");
    WaitAnyKey(t);
}
