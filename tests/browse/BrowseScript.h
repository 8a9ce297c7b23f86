#pragma once
// Key scripts that lead a test run from the title page into the browsing screens.

#include "platform/test/TestMachine.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"

#include <string>

// Past the title page and into the "See current inventory" menu.
inline void ToScopeMenu(TestMachine& m) {
    m.Char(' ').Key(Enter);
}

// Moves a fresh menu highlight from option 1 to option choice and takes it.
inline void Choose(TestMachine& m, int choice) {
    for (int i = 1; i < choice; ++i) m.Key(Down);
    m.Key(Enter);
}

// Into the list view of all items sorted by the given "Sort by:" option (first visit).
inline void ToSortedList(TestMachine& m, int sortOption = 1) {
    ToScopeMenu(m);
    Choose(m, 1);
    Choose(m, sortOption);
}

// Into the search of the given "Find by:" option with the pattern (first visit).
inline void Search(TestMachine& m, int findOption, const std::string& pattern) {
    ToScopeMenu(m);
    Choose(m, 2);
    Choose(m, findOption);
    m.Type(pattern).Key(Enter);
}

// Counts the F1 handler's runs: installed at the title page, after start-up has put the
// help viewer there.
struct HelpCounter {
    int calls = 0;
    std::string legendAtHelp; // row 25 as it stood when the handler ran

    void InstallAtTitlePage(TestRun& run) {
        run.machine.Check([this, &run] {
            run.tapolog->keyboard.InstallF1([this, &run] {
                ++calls;
                legendAtHelp = ScreenText(run.tapolog->screen, 25, 1, 80);
            });
        });
    }
};
