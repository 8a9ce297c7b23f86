// The title page, the main menu and the end of the run, through a real terminal.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

using namespace XtermKeys;

// A fresh directory with Tapolog running in it on the title page.
class StartUp : public TapologInTerminal {
  protected:
    void SetUp() override { StartAtTitlePage(); }

    // The main-menu item at the row is the highlighted one.
    bool Highlighted(int row) const { return HighlightedAt(row, 30); }
    bool WaitForHighlight(int row) { return WaitForHighlightAt(row, 30); }

    void ExpectColours(int row, int column, int foreground, int background) const {
        const SessionCell cell = session->Cell(row, column);
        EXPECT_EQ(cell.foreground, foreground) << "at " << row << "," << column;
        EXPECT_EQ(cell.background, background) << "at " << row << "," << column;
    }
};

TEST_F(StartUp, TitlePageShowsItsTextsInTheirColours) {
    EXPECT_EQ(session->Text(14, 17, 8), "Tapolog ");
    ExpectColours(14, 17, 13, 0);
    EXPECT_EQ(session->Text(14, 26, 33), "is a database program designed to");
    ExpectColours(14, 26, 6, 0);
    ExpectColours(18, 17, 3, 0);
    ExpectColours(25, 33, 12, 0);
    EXPECT_EQ(session->Text(25, 2, 9), " F1  Help");
    ExpectColours(25, 2, 0, 7);
    ExpectColours(25, 5, 0, 7);
    ExpectColours(25, 6, 6, 0);
    // The frame: header, double rules and the magenta box drawn as box glyphs.
    EXPECT_EQ(session->Text(1, 2, 8), "Tapolog ");
    ExpectColours(1, 2, 13, 0);
    EXPECT_EQ(session->Text(1, 35, 10), "Title Page");
    ExpectColours(1, 35, 14, 0);
    EXPECT_EQ(session->Text(2, 2, 3), "═══");
    ExpectColours(2, 2, 5, 0);
    EXPECT_EQ(session->Text(13, 15, 2), "╔═");
    EXPECT_EQ(session->Text(22, 65, 1), "╝");
    ExpectColours(13, 15, 5, 0);
    EXPECT_EQ(session->Cell(3, 1).background, 0); // black, not the terminal's own background
    EXPECT_TRUE(session->AlternateScreen());
    EXPECT_FALSE(session->CursorVisible());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

TEST_F(StartUp, AnyKeyOpensTheMainMenuOnAddItemWhenTheInventoryIsEmpty) {
    OpenMainMenu();
    ExpectColours(1, 36, 14, 0);
    EXPECT_EQ(session->Text(8, 30, 21), "See current inventory");
    EXPECT_EQ(session->Text(10, 30, 21), "Add item to inventory");
    EXPECT_EQ(session->Text(14, 30, 15), "Quit program...");
    EXPECT_TRUE(Highlighted(10));
    ExpectColours(8, 30, 6, 0);
    ExpectColours(14, 30, 6, 0);
    EXPECT_EQ(session->Text(12, 30, 21), "═════════════════════");
    ExpectColours(12, 30, 2, 0);
}

TEST_F(StartUp, MenuKeysMoveTheHighlightThroughEveryKeySpelling) {
    OpenMainMenu();
    struct Step {
        const char* keys;
        int highlighted;
    };
    const Step steps[] = {
        {Down, 14},    // from Add item to Quit
        {"\x1bOB", 8}, // Down as the application cursor key sends it, wrapping
        {Up, 14},      // Up wrapping backwards
        {" ", 8},      // Space is Down
        {"\x1b"
         "d",
         10},             // Alt+D arrives as code 32, like Space
        {"\x1b[1;2A", 8}, // Shift+Up is still Up
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "keys " << testing::PrintToString(step.keys));
        session->Send(step.keys);
        ASSERT_TRUE(WaitForHighlight(step.highlighted)) << session->ScreenText();
        for (int row : {8, 10, 14}) {
            EXPECT_EQ(Highlighted(row), row == step.highlighted) << "row " << row;
        }
    }
}

TEST_F(StartUp, EmptyInventoryRefusesToShowItems) {
    OpenMainMenu();
    session->Send(Up);
    ASSERT_TRUE(WaitForHighlight(8));
    const int bells = session->Bells();
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, "There are no items to see!     "))
        << session->ScreenText();
    ExpectColours(25, 2, 12, 0);
    EXPECT_EQ(session->Text(25, 33, 16), "Press any key...");
    ExpectColours(25, 33, 6, 0);
    EXPECT_GT(session->Bells(), bells); // the alarm rings the terminal's bell

    // Any key gives the legend back, with the highlight moved to "Add item to inventory".
    session->Send("q");
    ASSERT_TRUE(session->WaitForText(25, 2, " F1  Help")) << session->ScreenText();
    EXPECT_TRUE(WaitForHighlight(10));
    EXPECT_EQ(session->Text(25, 33, 16), std::string(16, ' '));
}

TEST_F(StartUp, QuitAnsweredNoStaysAndYesEndsTheRunAndRemovesTheEmptyDataFile) {
    OpenMainMenu();
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlight(14));
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(15, 30, "Are you sure?   y/n")) << session->ScreenText();
    ExpectColours(15, 30, 14, 0);
    ExpectColours(15, 46, 12, 0);

    session->Send("N");
    ASSERT_TRUE(session->WaitForText(15, 30, std::string(19, ' ')));
    EXPECT_TRUE(WaitForHighlight(10));

    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Down, "Y"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
    // The terminal is back as it was: the shell's screen, the cursor visible.
    EXPECT_FALSE(session->AlternateScreen());
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_TRUE(session->TerminalModes().c_lflag & ICANON);
    EXPECT_TRUE(session->TerminalModes().c_lflag & ECHO);
}

TEST_F(StartUp, ASecondRunInTheSameDirectoryIsRefusedWhileTheFirstGoesOn) {
    TerminalSession second(TerminalSession::Options{dir.Path()});
    const SessionExit exit = second.WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_NE(exit.status, 0);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_NE(second.ScreenText().find("already running"), std::string::npos)
        << second.ScreenText();
    EXPECT_FALSE(second.AlternateScreen());

    ASSERT_TRUE(session->Running());
    OpenMainMenu();
}

} // namespace

namespace {

// A data file that can be neither opened nor created ends the run before the title page,
// with the terminal given back first and then one line naming the file and the reason.
TEST(StartUpFailure, ADataFileThatIsNoRegularFileIsSaidSoAfterTheTerminalIsRestored) {
    // A FIFO would be waited on for ever if it were opened as a file: WaitExit is the watchdog.
    for (const auto& [kind, make] : NotRegularFiles) {
        SCOPED_TRACE(kind);
        TempDir dir;
        make(dir.Path() / "Tapolog.Dat");
        TerminalSession session(TerminalSession::Options{dir.Path()});
        const SessionExit exit = session.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 1);
        EXPECT_FALSE(session.AlternateScreen());
        EXPECT_TRUE(session.CursorVisible());
        EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
        EXPECT_EQ(session.Output().find("Title Page"), std::string::npos) << "nothing was shown";
        const std::string screen = session.ScreenText();
        EXPECT_NE(session.Output().find("tapolog: " + (dir.Path() / "Tapolog.Dat").string() +
                                        " is not a regular file (" + kind + ")"),
                  std::string::npos)
            << screen;
    }
}

} // namespace

namespace {

// Whatever standard exception escapes the screens, the run ends with the terminal given back
// and one line on standard error, never in the terminate handler.
TEST(UncaughtException, EndsTheRunWithOneLineAndTheTerminalRestored) {
    const std::pair<const char*, const char*> cases[] = {
        {"logic_error", "tapolog: a screen met a state it cannot be in"},
        {"out_of_range", "tapolog: no record 7 to delete"},
        {"system_error", "tapolog: printing: Input/output error"},
        {"bad_alloc", "tapolog: out of memory"},
        {"int", "tapolog: the run ended on an unexpected error"},
    };
    for (const auto& [thrown, line] : cases) {
        SCOPED_TRACE(thrown);
        TempDir dir;
        TerminalSession::Options options{dir.Path()};
        options.executable = TAPOLOG_THROWING_EXECUTABLE;
        options.environment = {{"THROW", thrown}};
        TerminalSession session(options);
        ASSERT_TRUE(session.WaitForText(1, 35, "Title Page")) << session.ScreenText();
        ASSERT_TRUE(session.AlternateScreen());
        session.Send("x");
        const SessionExit exit = session.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.signal, 0);
        EXPECT_EQ(exit.status, 1);
        EXPECT_FALSE(session.AlternateScreen());
        EXPECT_TRUE(session.CursorVisible());
        EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
        const std::string screen = session.ScreenText();
        const auto at = screen.find(line);
        ASSERT_NE(at, std::string::npos) << screen;
        // One line: nothing else was written after it.
        EXPECT_EQ(screen.find_first_not_of(" \n", at + std::string(line).size()), std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("tapolog:"), at) << screen;
    }
}

} // namespace
