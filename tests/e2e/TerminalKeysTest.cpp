// The terminal's own keys and settings around the program: Ctrl-C, Ctrl-Z, Ctrl-L, the
// escape delay, and the terminal types it refuses.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Files.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace XtermKeys;
using namespace std::chrono_literals;

// Every cell's glyph and colours, row by row: what a repaint must give back exactly.
std::string Cells(const TerminalSession& session, int rows = 25) {
    std::string cells;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= 80; ++column) {
            const SessionCell cell = session.Cell(row, column);
            cells += cell.glyph + char('A' + cell.foreground + 2) + char('A' + cell.background + 2);
        }
    return cells;
}

void ExpectRestored(const TerminalSession& session) {
    EXPECT_FALSE(session.AlternateScreen());
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_TRUE(session.TerminalModes().c_lflag & ECHO);
    EXPECT_TRUE(session.TerminalModes().c_lflag & ICANON);
    // Bracketed paste and mouse reports were switched on at the start and are off again.
    const std::string& output = session.Output();
    const auto on = output.find("\x1b[?2004h");
    ASSERT_NE(on, std::string::npos);
    EXPECT_NE(output.find("\x1b[?2004l", on), std::string::npos);
    EXPECT_NE(output.find("\x1b[?1000h"), std::string::npos);
    EXPECT_FALSE(session.MouseReporting());
}

class TerminalKeys : public TapologInTerminal {
  protected:
    // From the title page into the add form, with the first field's prompt up.
    void OpenAddForm() {
        ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
        Press(Enter, 25, 2, "Enter the title");
    }
};

TEST_F(TerminalKeys, CtrlCInTheAddFormEndsTheRunAsSigintDoes) {
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage());
    ASSERT_NO_FATAL_FAILURE(OpenAddForm());
    session->Send("Faust");
    ASSERT_TRUE(session->WaitForText(4, 17, "Faust")) << session->ScreenText();
    session->Send("\x03");
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 130);
    ExpectRestored(*session);
    // The form was abandoned: no record reached the file.
    const auto data = DataFile();
    EXPECT_TRUE(!std::filesystem::exists(data) || std::filesystem::file_size(data) == 0);
}

TEST_F(TerminalKeys, CtrlLRepaintsOverForeignOutputAndIsNoKey) {
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage());
    const std::string titlePage = Cells(*session);
    // A message from outside scribbles over the screen.
    session->WriteFromOutside("\x1b[H\x1b[41;37mBroadcast message from root\x1b[0m\x1b[12;30HXXX");
    ASSERT_TRUE(session->WaitUntil([&] { return Cells(*session) != titlePage; }));
    session->Send("\x0c");
    ASSERT_TRUE(session->WaitUntil([&] { return Cells(*session) == titlePage; }))
        << session->ScreenText();
    // Ctrl-L is no key for the title page, which any key would leave.
    session->Send("x");
    EXPECT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
}

TEST_F(TerminalKeys, CtrlZSuspendsToTheShellAndFgBringsTheSameScreenBack) {
    TerminalSession::Options options = Options();
    options.executable = "/bin/bash";
    options.arguments = {"--norc", "--noprofile", "-i"};
    options.environment = {{"PS1", "shell$ "}};
    session = std::make_unique<TerminalSession>(options);
    ASSERT_TRUE(session->WaitUntil(
        [&] { return session->ScreenText().find("shell$") != std::string::npos; }));
    session->Send(std::string("'") + TAPOLOG_EXECUTABLE + "'\r");
    ASSERT_TRUE(session->WaitForText(25, 33, "Press any key...")) << session->ScreenText();
    const std::string titlePage = Cells(*session);

    session->Send("\x1a");
    ASSERT_TRUE(session->WaitUntil([&] {
        return !session->AlternateScreen() &&
               session->ScreenText().find("Stopped") != std::string::npos;
    })) << session->ScreenText();
    EXPECT_TRUE(session->CursorVisible());
    // The shell has the mouse back while the program is stopped.
    EXPECT_FALSE(session->MouseReporting());

    session->Send("fg\r");
    ASSERT_TRUE(session->WaitUntil([&] { return Cells(*session) == titlePage; }))
        << session->ScreenText();
    EXPECT_TRUE(session->AlternateScreen());
    EXPECT_FALSE(session->CursorVisible());
    EXPECT_TRUE(session->MouseReporting());
    // Still the title page: Ctrl-Z was no key. One key, without Enter, reaches it again.
    session->Send("x");
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();

    // While a field is being edited: the shell gets the terminal's own cursor back, and fg
    // gives the field back with its cursor where it was and in its shape.
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, "Enter the title")) << session->ScreenText();
    session->Send("Faust");
    ASSERT_TRUE(session->WaitForText(4, 17, "Faust")) << session->ScreenText();
    const std::string form = Cells(*session);
    const auto cursor = session->CursorPosition();
    ASSERT_EQ(cursor, std::make_pair(4, 22));
    ASSERT_EQ(session->CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    session->Send("\x1a");
    ASSERT_TRUE(session->WaitUntil([&] { return !session->AlternateScreen(); }))
        << session->ScreenText();
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_EQ(session->CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    session->Send("fg\r");
    ASSERT_TRUE(session->WaitUntil([&] {
        return Cells(*session) == form && session->CursorPosition() == cursor &&
               session->CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE;
    })) << session->ScreenText();
    EXPECT_TRUE(session->CursorVisible());
    session->Send("!");
    EXPECT_TRUE(session->WaitForText(4, 17, "Faust!")) << session->ScreenText();
}

// F1 as the terminal sends it, its bytes some time apart (a slow link).
TEST_F(TerminalKeys, TheEscapeDelayDecidesWhetherSlowF1BytesAreF1OrEsc) {
    struct Case {
        const char* what;
        const char* escDelay; // nullptr: not set
        std::chrono::milliseconds gap;
        bool help; // otherwise Esc: the form is abandoned
    };
    const Case cases[] = {
        {"the default waits past 30 ms", nullptr, 30ms, true},
        {"ESCDELAY=300 waits past 150 ms", "300", 150ms, true},
        {"ESCDELAY=10 does not wait 30 ms", "10", 30ms, false},
        {"a value that is no number is the default", "fast", 30ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        TerminalSession::Options options(caseDir.Path());
        if (c.escDelay) options.environment = {{"ESCDELAY", c.escDelay}};
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
        ASSERT_NO_FATAL_FAILURE(OpenAddForm());
        for (const char* part : {"\x1b", "O", "P"}) {
            session->Send(part);
            std::this_thread::sleep_for(c.gap);
        }
        if (c.help) {
            ASSERT_TRUE(session->WaitForText(5, 12, "Help Screen")) << session->ScreenText();
            session->Send(Esc);
            ASSERT_TRUE(session->WaitForText(25, 2, "Enter the title")) << session->ScreenText();
        } else {
            ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
        }
    }
}

TEST(TerminalTypes, ATerminalThatCannotShowAScreenIsRefusedInOneLine) {
    struct Case {
        std::string term;
        std::string message;
    };
    const Case cases[] = {
        {"dumb", "tapolog: the terminal type 'dumb' is a generic (dumb) terminal, which cannot "
                 "move the cursor\r\n"},
        {"no-such-terminal",
         "tapolog: the terminal type 'no-such-terminal' is not in the terminfo database\r\n"},
        {"", "tapolog: TERM is not set, so the terminal's type is unknown\r\n"},
        // From ncurses-term: a glass teletype and a printer.
        {"glasstty", "tapolog: the terminal type 'glasstty' cannot move the cursor (its terminfo "
                     "has no cup)\r\n"},
        {"lpr", "tapolog: the terminal type 'lpr' is a hard-copy terminal, which cannot show a "
                "full screen\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        TempDir dir;
        TerminalSession::Options options(dir.Path());
        options.term = c.term;
        TerminalSession session(options);
        const SessionExit exit = session.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 1);
        // The line and nothing else: no title page, no terminal modes touched.
        EXPECT_EQ(session.Output(), c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
    }
}

} // namespace
