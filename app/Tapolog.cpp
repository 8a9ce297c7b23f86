#include "app/Tapolog.h"

#include "app/MainMenu.h"
#include "app/Screen.h"
#include "help/HelpText.h"
#include "help/HelpViewer.h"
#include "platform/Errors.h"
#include "platform/Version.h"
#include "ui/Toolkit.h"

namespace {

// The Esc trap's handler: the add form is abandoned and the main menu entered afresh.
void AbortToMainMenu(Tapolog& t) {
    t.keyboard.DisarmEsc();
    t.screen.cursorVisible = false;
    t.screen.cursorStart = 6;
    t.screen.cursorEnd = 7;
    throw AbortToMainMenuSignal{};
}

} // namespace

void StartUp(Tapolog& t) {
    // The screen save area is part of the PC; the display starts blank with a magenta border.
    t.screen.SetColours(Colour::Black, Colour::Black);
    t.screen.border = Colour::Magenta;
    t.screen.cursorVisible = false;
    t.screen.Clear();
    ClearShiftLocks(t);

    t.shell.ProgramName = TapologName;
    t.help.HelpFileName = t.shell.ProgramName + ".Hlp";
    t.shell.VersionText = TapologVersion;

    t.lock.Acquire(t.directory);
    t.inventory.Open();

    t.keyboard.InstallF1([&t] { ShowHelp(t); });
    t.keyboard.InstallEsc([&t] { AbortToMainMenu(t); });
    LoadHelpText(t);
    t.keyboard.ArmF1();
}

void RunScreens(Tapolog& t, Screen next) {
    while (next.enter) {
        try {
            next = next.enter(t);
        } catch (const AbortToMainMenuSignal&) {
            next = Screen{ShowMainMenu};
        }
    }
}

void RunTapolog(Tapolog& t) {
    StartUp(t);
    RunScreens(t, Screen{ShowTitlePage});
}
