// The terminal around the program: its size, colours, signals and the state it is left in.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using namespace XtermKeys;

// The screen's text with every run of blanks and line ends as one blank.
std::string Words(const std::string& text) {
    std::string words;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (words.empty() || words.back() == ' ')) continue;
        words.push_back(blank ? ' ' : c);
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

TerminalSession::Options In(const TempDir& dir, int rows = 25, int columns = 80) {
    TerminalSession::Options options(dir.Path());
    options.rows = rows;
    options.columns = columns;
    return options;
}

TEST(Terminal, ALargerTerminalShowsTheScreenCentredInTheBorderColour) {
    struct Size {
        int rows, columns;
    };
    for (const Size size : {Size{26, 81}, Size{30, 100}}) {
        SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows);
        TempDir dir;
        TerminalSession session(In(dir, size.rows, size.columns));
        const int top = (size.rows - 25) / 2;
        const int left = (size.columns - 80) / 2;
        ASSERT_TRUE(session.WaitForText(top + 25, left + 33, "Press any key..."))
            << session.ScreenText();
        EXPECT_EQ(session.Text(top + 14, left + 17, 8), "Tapolog ");
        EXPECT_EQ(session.Cell(top + 14, left + 17).foreground, 13);
        // The title page's border is magenta: every cell outside the screen shows it.
        for (const auto& [row, column] :
             {std::pair{size.rows, size.columns}, std::pair{top + 13, size.columns},
              std::pair{size.rows, 1}}) {
            EXPECT_EQ(session.Cell(row, column).background, 5) << row << "," << column;
            EXPECT_EQ(session.Cell(row, column).glyph, " ");
        }
        if (top > 0) {
            EXPECT_EQ(session.Cell(1, 1).background, 5);
        }
        EXPECT_EQ(session.Cell(top + 1, left + 1).background, 0); // the screen's own corner
    }
}

// Every cell of an 80 x 24 terminal against the 25-row screen without its row 2: glyphs,
// colours and video attributes, and the cursor with them.
void ExpectSameScreenWithoutRow2(const TerminalSession& full, const TerminalSession& short24) {
    for (int row = 1; row <= 24; ++row) {
        const int fullRow = row == 1 ? 1 : row + 1;
        for (int column = 1; column <= 80; ++column) {
            const SessionCell want = full.Cell(fullRow, column);
            const SessionCell got = short24.Cell(row, column);
            const bool same = want.glyph == got.glyph && want.foreground == got.foreground &&
                              want.background == got.background && want.bold == got.bold &&
                              want.blink == got.blink && want.reverse == got.reverse;
            ASSERT_TRUE(same) << "row " << row << " column " << column << "\n"
                              << full.ScreenText() << short24.ScreenText();
        }
    }
    ASSERT_EQ(full.CursorVisible(), short24.CursorVisible());
    if (full.CursorVisible()) {
        const auto [row, column] = full.CursorPosition();
        EXPECT_EQ(short24.CursorPosition(), std::make_pair(row - 1, column));
    }
}

TEST(Terminal, At80x24EveryScreenShowsWithoutTheRuleUnderTheHeader) {
    // The same inventory in two directories, one for each run (a run holds its directory).
    TempDir fullDir, shortDir;
    for (const TempDir* dir : {&fullDir, &shortDir})
        WriteFileBytes(dir->Path() / "Tapolog.Dat",
                       RecordBytes({TitledRecord("Metropolis"), TitledRecord("Nosferatu")}));
    TerminalSession full(In(fullDir, 25, 80));
    TerminalSession short24(In(shortDir, 24, 80));
    struct Step {
        const char* what;
        const char* keys;
        int row, column; // where the text shows on the 25-row screen
        const char* text;
        bool beeps = false; // twice, and what is typed meanwhile is discarded
    };
    const Step steps[] = {
        {"title page", "", 25, 33, "Press any key..."},
        {"main menu", "x", 1, 36, "Main Menu"},
        {"inventory menu", "\r", 11, 32, "All items"},
        {"sort menu", "\r", 10, 32, "Sort by:"},
        {"list view", "\r", 1, 68, "   1 of    2"},
        {"next item", Down, 1, 68, "   2 of    2"},
        {"help over the list view", F1, 5, 12, "Help Screen"},
        {"list view after help", Esc, 25, 59, "Delete"},
        {"print dialog", F2, 25, 2, "Print All"},
        {"list view after the dialog", Esc, 25, 59, "Delete"},
        {"modify: the field menu", F4, 25, 2, "Highlight the field"},
        {"modify: editing on the bottom row", Enter, 23, 2, "Enter the modified data below--"},
        {"modify: typed", "Ufa", 25, 4, "Ufa "},
        {"modify: stored", Enter, 23, 6, "Note:  This list has been modified"},
        {"delete question", F8, 25, 2, "DELETE-", true},
        {"not deleted", "n", 25, 59, "Delete"},
        {"main menu again", Esc, 1, 36, "Main Menu"},
        {"add chosen", "\x1b[B", 10, 30, "Add item to inventory"},
        {"add form", "\r", 25, 2, "Enter the title of the movie"},
        {"typing in the form", "Faust", 4, 17, "Faust"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int fullBells = full.Bells(), shortBells = short24.Bells();
        full.Send(step.keys);
        short24.Send(step.keys);
        const int shortRow = step.row == 1 ? 1 : step.row - 1;
        ASSERT_TRUE(full.WaitForText(step.row, step.column, step.text)) << full.ScreenText();
        ASSERT_TRUE(short24.WaitForText(shortRow, step.column, step.text)) << short24.ScreenText();
        if (step.beeps) {
            ASSERT_TRUE(full.WaitUntil([&] { return full.Bells() >= fullBells + 2; }));
            ASSERT_TRUE(short24.WaitUntil([&] { return short24.Bells() >= shortBells + 2; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        ExpectSameScreenWithoutRow2(full, short24);
    }
}

TEST(Terminal, ASmallTerminalShowsTheSizeNeededAndNothingTypedActs) {
    TempDir dir;
    TerminalSession session(In(dir, 20, 60));
    const std::string notice = "Tapolog needs a terminal of at least 80 x 24; this one is 60 x "
                               "20. Please enlarge it, or press q or Ctrl-C to quit.";
    ASSERT_TRUE(session.WaitUntil([&] { return Words(session.ScreenText()) == notice; }))
        << session.ScreenText();

    // A key that would leave the title page is thrown away.
    session.Send("x");
    session.WaitQuiet();
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForText(25, 33, "Press any key...")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 35, 10), "Title Page");
    EXPECT_EQ(session.Cell(14, 17).foreground, 13);

    // Shrunk again while the program waits, then enlarged: the notice, then the screen.
    session.Resize(23, 80);
    ASSERT_TRUE(session.WaitUntil([&] {
        return Words(session.ScreenText()).find("this one is 80 x 23") != std::string::npos;
    })) << session.ScreenText();
    session.Resize(27, 90);
    ASSERT_TRUE(session.WaitForText(26, 38, "Press any key...")) << session.ScreenText();
    session.Send("x");
    EXPECT_TRUE(session.WaitForText(2, 41, "Main Menu")) << session.ScreenText();
}

TEST(Terminal, AtTheSizeNoticeQOrCtrlCEndsTheRunCleanly) {
    for (const char* key : {"q", "Q", "\x03"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        TempDir dir;
        TerminalSession session(In(dir, 20, 60));
        ASSERT_TRUE(session.WaitUntil([&] {
            return Words(session.ScreenText()).find("press q or Ctrl-C") != std::string::npos;
        })) << session.ScreenText();
        session.Send(key);
        const SessionExit exit = session.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 0);
        EXPECT_FALSE(session.AlternateScreen());
        EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
    }
}

TEST(Terminal, EveryStopSignalRestoresTheTerminal) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                       SIGXCPU, SIGXFSZ, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        TerminalSession session(In(dir));
        ASSERT_TRUE(session.WaitForText(25, 33, "Press any key..."));
        session.Send("x");
        ASSERT_TRUE(session.WaitForText(1, 36, "Main Menu"));
        EXPECT_TRUE(session.AlternateScreen());
        EXPECT_TRUE(session.MouseReporting());
        session.Kill(signal);
        const SessionExit exit = session.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 128 + signal);
        EXPECT_FALSE(session.AlternateScreen());
        EXPECT_FALSE(session.MouseReporting());
        EXPECT_TRUE(session.CursorVisible());
        EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
        EXPECT_TRUE(session.TerminalModes().c_lflag & ICANON);
        // The data file the run made at start-up held no item: it goes with the run.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
    }
}

// What a user at the terminal has after a fault ended the run: the terminal as before, and
// one line naming the signal. The signal itself ends the process (the shell says 128 + n).
// The run started in an empty directory, and the data file it made goes with it.
void ExpectEndedByFault(TerminalSession& session, const TempDir& dir, int signal,
                        const std::string& name) {
    const SessionExit exit = session.WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.signal, signal);
    EXPECT_FALSE(session.AlternateScreen());
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
    EXPECT_TRUE(session.TerminalModes().c_lflag & ICANON);
    const std::string screen = session.ScreenText();
    EXPECT_NE(screen.find("tapolog: ended by " + name + " ("), std::string::npos) << screen;
    // Bracketed paste and mouse reports off after the last screen.
    const std::string& output = session.Output();
    EXPECT_GT(output.rfind("\x1b[?2004l"), output.rfind("\x1b[?2004h"));
    EXPECT_FALSE(session.MouseReporting());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

TEST(Terminal, EveryFatalSignalFromEveryScreenRestoresTheTerminal) {
    const std::pair<int, const char*> signals[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"},
        {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},
    };
    // The keys from the title page to the screen, and what shows there.
    struct Screen {
        const char* name;
        std::string keys;
        int row, column;
        const char* text;
    };
    const Screen screens[] = {
        {"the title page", "", 25, 33, "Press any key..."},
        {"the main menu", "x", 1, 36, "Main Menu"},
        // The empty inventory opens the menu on adding.
        {"the add form", std::string("x") + XtermKeys::Enter, 1, 28, "Add an Item to Inventory"},
    };
    for (const auto& [signal, name] : signals) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(name) + " on " + screen.name);
            TempDir dir;
            TerminalSession session(In(dir));
            ASSERT_TRUE(session.WaitForText(25, 33, "Press any key..."));
            for (const char& key : screen.keys) {
                session.Send(std::string(1, key));
                session.WaitQuiet();
            }
            ASSERT_TRUE(session.WaitForText(screen.row, screen.column, screen.text))
                << session.ScreenText();
            session.Kill(signal);
            ExpectEndedByFault(session, dir, signal, name);
        }
    }
}

TEST(Terminal, AFaultInTheProgramAndStdTerminateRestoreTheTerminal) {
    const struct {
        const char* thrown;
        int signal;
        const char* name;
    } cases[] = {{"fault", SIGSEGV, "SIGSEGV"}, {"terminate", SIGABRT, "SIGABRT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thrown);
        TempDir dir;
        TerminalSession::Options options = In(dir);
        options.executable = TAPOLOG_THROWING_EXECUTABLE;
        options.environment = {{"THROW", c.thrown}};
        TerminalSession session(options);
        ASSERT_TRUE(session.WaitForText(1, 35, "Title Page")) << session.ScreenText();
        session.Send("x");
        ExpectEndedByFault(session, dir, c.signal, c.name);
    }
}

// A broken pipe is a failed write (a print scheduler gone mid-job), never the end of a run.
TEST(Terminal, SigpipeIsIgnored) {
    TempDir dir;
    TerminalSession session(In(dir));
    ASSERT_TRUE(session.WaitForText(25, 33, "Press any key..."));
    // The signal is taken as the program wakes, before it reads the key.
    session.Kill(SIGPIPE);
    session.Send("x");
    EXPECT_TRUE(session.WaitForText(1, 36, "Main Menu")) << session.ScreenText();
}

TEST(Terminal, AfterAStopFromOutsideTheProgramTakesItsTerminalBack) {
    TempDir dir;
    TerminalSession session(In(dir));
    ASSERT_TRUE(session.WaitForText(25, 33, "Press any key..."));
    const termios raw = session.TerminalModes();
    ASSERT_FALSE(raw.c_lflag & ICANON);

    session.Kill(SIGSTOP);
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProcessState() == 'T'; }));
    // The shell takes the terminal back in line mode, then continues the program.
    termios lineMode = raw;
    lineMode.c_lflag |= ICANON | ECHO;
    session.SetTerminalModes(lineMode);
    session.Kill(SIGCONT);
    ASSERT_TRUE(session.WaitUntil([&] { return !(session.TerminalModes().c_lflag & ICANON); }));

    // One key, without Enter, reaches it again.
    session.Send("x");
    EXPECT_TRUE(session.WaitForText(1, 36, "Main Menu")) << session.ScreenText();
}

TEST(Terminal, AHostileTermIsShownEscapedInTheMessage) {
    TempDir dir;
    TerminalSession::Options options = In(dir);
    options.term = "\x1b]0;owned\x07\x9b";
    TerminalSession session(options);
    const SessionExit exit = session.WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(session.Output().find("\\e]0;owned\\x07\\x9b"), std::string::npos)
        << session.Output();
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos);
    EXPECT_EQ(session.Output().find('\x07'), std::string::npos);
}

// Tapolog at the title page under a kind of terminal: its type, locale or environment.
class TerminalType : public TapologInTerminal {};

TEST_F(TerminalType, WithoutAUtf8LocaleTheGlyphsStillShow) {
    TerminalSession::Options options = Options();
    options.environment = {{"LANG", "C"}};
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    EXPECT_EQ(session->Text(13, 15, 3), "╔══");
    EXPECT_EQ(session->Text(2, 2, 3), "═══");
}

TEST_F(TerminalType, NoColorGivesTheMonochromeLook) {
    TerminalSession::Options options = Options();
    options.environment = {{"NO_COLOR", "1"}};
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    const SessionCell key = session->Cell(25, 2); // " F1 ", black on light grey
    EXPECT_TRUE(key.reverse);
    const SessionCell press = session->Cell(25, 33); // light red: bright
    EXPECT_TRUE(press.bold);
    EXPECT_FALSE(press.reverse);
    const SessionCell text = session->Cell(14, 26); // brown: normal
    EXPECT_FALSE(text.bold);
    EXPECT_FALSE(text.reverse);
    for (const SessionCell& cell : {key, press, text}) {
        EXPECT_EQ(cell.foreground, -1);
        EXPECT_EQ(cell.background, -1);
    }
    EXPECT_EQ(session->Text(13, 15, 2), "╔═");
}

TEST_F(TerminalType, ADirectColourTerminalShowsTheVgaColours) {
    TerminalSession::Options options = Options();
    options.term = "xterm-direct";
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    struct Case {
        const char* what;
        int row, column;
        int foreground, background; // 0xRRGGBB; -1: the terminal's palette black
    };
    const Case cases[] = {
        {"light red message", 25, 33, 0xFF5555, -1},
        {"light magenta name", 14, 17, 0xFF55FF, -1},
        {"brown text", 14, 26, 0xAA5500, -1},
        {"black on light grey key cap", 25, 2, -1, 0xAAAAAA},
        {"the magenta rule of the frame", 2, 2, 0xAA00AA, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionCell cell = session->Cell(c.row, c.column);
        EXPECT_EQ(cell.foregroundRgb, c.foreground);
        EXPECT_EQ(cell.backgroundRgb, c.background);
        // VGA black is colour 0 of the terminal's palette (the low numbers still name it).
        if (c.foreground == -1) {
            EXPECT_EQ(cell.foreground, 0);
        }
        if (c.background == -1) {
            EXPECT_EQ(cell.background, 0);
        }
        EXPECT_FALSE(cell.bold);
    }
}

TEST_F(TerminalType, AnEightColourTerminalShowsBrightColoursBold) {
    TerminalSession::Options options = Options();
    options.term = "xterm";
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    const SessionCell press = session->Cell(25, 33); // light red 12: red, bold
    EXPECT_EQ(press.foreground, 4);
    EXPECT_TRUE(press.bold);
    const SessionCell name = session->Cell(14, 17); // light magenta 13: magenta, bold
    EXPECT_EQ(name.foreground, 5);
    EXPECT_TRUE(name.bold);
    const SessionCell text = session->Cell(14, 26); // brown 6
    EXPECT_EQ(text.foreground, 6);
    EXPECT_FALSE(text.bold);
    EXPECT_EQ(session->Cell(25, 2).foreground, 0);
    EXPECT_EQ(session->Cell(25, 2).background, 7);
    // The blank screen is black, not the terminal's own background.
    EXPECT_EQ(session->Cell(3, 1).background, 0);
    EXPECT_EQ(session->Cell(24, 80).background, 0);
}

} // namespace
