// The mouse through a real terminal: SGR mouse reports typed into the pseudo-terminal on
// every screen with a menu, a legend or a question; the wheel in the list view and in help;
// mouse reports asked for only where wanted, and given back on the way out.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A press and release of the first button on the cell, as the terminal reports them; with
// Shift held when asked (a terminal that reports it at all).
std::string Click(int row, int column, bool shift = false) {
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    const std::string button = shift ? "4" : "0";
    return "\x1b[<" + button + ";" + at + "M\x1b[<" + button + ";" + at + "m";
}

// One step of the wheel over the cell.
std::string Wheel(bool down, int row, int column) {
    return std::string("\x1b[<") + (down ? "65;" : "64;") + std::to_string(column) + ";" +
           std::to_string(row) + "M";
}

class Mouse : public TapologInTerminal {
  protected:
    // Clicks, then waits for the text at the place.
    void ClickFor(int row, int column, int textRow, int textColumn, const std::string& text) {
        session->Send(Click(row, column));
        ASSERT_TRUE(session->WaitForText(textRow, textColumn, text))
            << "after a click at " << row << "," << column << "\n"
            << session->ScreenText();
    }
    // Sends what must change nothing, and checks that the screen stays as it was.
    void ExpectNothingFrom(const std::string& reports) {
        session->WaitQuiet();
        const std::string before = session->ScreenText();
        session->Send(reports);
        session->WaitQuiet(150ms);
        EXPECT_EQ(session->ScreenText(), before) << "after " << testing::PrintToString(reports);
    }
};

// The title page's F1, the help's wheel and Esc, the main menu's options and the quit
// question's letters.
TEST_F(Mouse, TitlePageHelpMainMenuAndTheQuitQuestion) {
    WriteHelpFile(dir.Path(), NumberedHelpText());
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage());
    EXPECT_TRUE(session->MouseReporting());
    EXPECT_NE(session->Output().find("\x1b[?1006h"), std::string::npos); // SGR reports
    const std::string titlePage = session->ScreenText();

    // A click on the page itself is no key (any key would leave it); a Shift-click on F1 is
    // the terminal's selection, not the key.
    ExpectNothingFrom(Click(12, 40) + Click(25, 3, true));
    ClickFor(25, 3, 7, 12, "Line 1 ");
    session->Send(Wheel(true, 10, 40));
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 2 ")) << session->ScreenText();
    session->Send(Wheel(true, 10, 40));
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 3 ")) << session->ScreenText();
    session->Send(Wheel(false, 10, 40));
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 2 ")) << session->ScreenText();
    // Esc's meaning in the help's legend closes it.
    session->Send(Click(22, 66));
    ASSERT_TRUE(session->WaitUntil([&] { return session->ScreenText() == titlePage; }))
        << session->ScreenText();

    ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    EXPECT_TRUE(HighlightedAt(10, 30)); // the empty inventory's choice
    // The wheel is no key where no scroll keys show, nor a click beside the options.
    ExpectNothingFrom(Wheel(true, 10, 35) + Click(12, 40) + Click(14, 45));
    ClickFor(14, 44, 15, 30, "Are you sure?   y/n");
    EXPECT_TRUE(HighlightedAt(14, 30));
    // The question's text is no answer; its n is.
    ExpectNothingFrom(Click(15, 32) + Click(15, 47));
    session->Send(Click(15, 48));
    ASSERT_TRUE(session->WaitForText(15, 30, std::string(19, ' '))) << session->ScreenText();
    ClickFor(14, 30, 15, 30, "Are you sure?   y/n");
    session->Send(Click(15, 46));
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 0);
    EXPECT_FALSE(session->MouseReporting());
    EXPECT_FALSE(session->AlternateScreen());
}

// The add form's legend on row 23: F1 opens the help over it, Esc abandons it.
TEST_F(Mouse, TheAddFormsLegend) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ClickFor(10, 40, 1, 28, "Add an Item to Inventory");
    session->WaitQuiet();
    const std::string form = session->ScreenText();
    ClickFor(23, 8, 5, 12, "Help Screen");
    session->Send(Click(22, 59));
    ASSERT_TRUE(session->WaitUntil([&] { return session->ScreenText() == form; }))
        << session->ScreenText();
    ClickFor(23, 28, 1, 36, "Main Menu");
    EXPECT_FALSE(std::filesystem::exists(DataFile()) && std::filesystem::file_size(DataFile()));
}

// From the main menu through both list menus into the list view; there the wheel and the
// scroll cap move, and every key of the legend acts: the delete question, the modify menu,
// the print dialog with its prompt, and the way back.
TEST_F(Mouse, ListMenusTheListViewsLegendAndItsQuestion) {
    WriteRecords({MakeRecord({{Field::ShowTitle, "Earth"}}),
                  MakeRecord({{Field::ShowTitle, "Mars"}}),
                  MakeRecord({{Field::ShowTitle, "Venus"}})});
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ClickFor(8, 40, 11, 32, "All items");
    ClickFor(25, 70, 1, 36, "Main Menu"); // the scope menu's Esc
    ClickFor(8, 30, 11, 32, "All items");
    ClickFor(11, 35, 10, 32, "Sort by:");
    ClickFor(12, 33, 1, 68, "   1 of    3");
    EXPECT_EQ(session->Text(4, 17, 5), "Earth");

    session->Send(Wheel(true, 12, 40));
    ASSERT_TRUE(session->WaitForText(1, 68, "   2 of    3")) << session->ScreenText();
    session->Send(Wheel(false, 12, 40));
    ASSERT_TRUE(session->WaitForText(1, 68, "   1 of    3")) << session->ScreenText();
    ClickFor(25, 3, 1, 68, "   2 of    3");
    ClickFor(25, 2, 1, 68, "   1 of    3");
    ExpectNothingFrom(Click(25, 8) + Click(4, 20));

    // F8's question: its n keeps the item.
    const int bells = session->Bells();
    ClickFor(25, 60, 25, 2, "DELETE- Are you sure you want to delete this item?   y/n");
    ASSERT_TRUE(session->WaitUntil([&] { return session->Bells() >= bells + 2; }));
    std::this_thread::sleep_for(700ms); // the beeps are over before the answer is read
    ClickFor(25, 57, 25, 2, "↑↓");
    EXPECT_EQ(session->Text(1, 68, 12), "   1 of    3");

    // F4's menu of fields: Esc's cap in its prompt returns, a label chooses its field.
    ClickFor(25, 42, 25, 2, "Highlight the field you wish to modify and press ");
    ClickFor(25, 70, 25, 2, "↑↓");
    ClickFor(25, 45, 25, 2, "Highlight the field you wish to modify and press ");
    ClickFor(4, 8, 23, 2, "Enter the modified data below--");
    EXPECT_EQ(session->Text(25, 4, 5), "Earth");
    Press(XtermKeys::Enter, 25, 2, "↑↓");
    // Its ENTER cap chooses the highlighted field, the one chosen last.
    ClickFor(25, 42, 25, 2, "Highlight the field you wish to modify and press ");
    ClickFor(25, 54, 23, 2, "Enter the modified data below--");
    EXPECT_EQ(session->Text(25, 4, 5), "Earth");
    Press(XtermKeys::Enter, 25, 2, "↑↓");

    // F2's dialog: its options along row 25, then the printer's prompt, left by Esc.
    ClickFor(25, 30, 25, 2, "Print ");
    ClickFor(25, 28, 25, 2, "Ready your printer and press  ENTER ");
    ClickFor(25, 75, 25, 2, "↑↓");
    ClickFor(25, 72, 1, 36, "Main Menu");
}

// TAPOLOG_MOUSE=off, and the Linux console, leave the terminal's own selection alone: mouse
// reports are never asked for.
TEST_F(Mouse, NeverAskedForWhenSwitchedOffOrOnTheLinuxConsole) {
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "TERM=linux" : "TAPOLOG_MOUSE=off");
        TerminalSession::Options options = Options();
        if (console)
            options.term = "linux";
        else
            options.environment = {{"TAPOLOG_MOUSE", "off"}};
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
        ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
        ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(XtermKeys::Down));
        EXPECT_FALSE(session->MouseReporting());
        EXPECT_EQ(session->Output().find("\x1b[?1000h"), std::string::npos);
        EXPECT_EQ(session->Output().find("\x1b[?1006h"), std::string::npos);
    }
}

} // namespace
