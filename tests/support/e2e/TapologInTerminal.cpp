/*
 * Drives the program by sending keys to its session and then waiting for a text or a highlight on
 * the screen, so that the next key goes out only once the program is ready for it. A start method
 * has to come first, because it creates the session that the other steps use, and records must be
 * written before that. A failed wait is a fatal assertion, which ends only the method it stands
 * in; a step that others depend on is therefore wrapped in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/support/e2e/TapologInTerminal.h"

#include "tests/e2e/XtermKeys.h"
#include "tests/support/Records.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/resource.h>

void TapologInTerminal::WriteRecords(const std::vector<InventoryRecord>& records) const {
    WriteFileBytes(DataFile(), RecordBytes(records));
}

void TapologInTerminal::StartAtTitlePage(std::optional<std::uintmax_t> fileSizeLimit) {
    StartAtTitlePage(Options(), fileSizeLimit);
}

void TapologInTerminal::StartAtTitlePage(const TerminalSession::Options& options,
                                         std::optional<std::uintmax_t> fileSizeLimit) {
    if (!fileSizeLimit) {
        session = std::make_unique<TerminalSession>(options);
    } else {
        // The child inherits the limit and the ignored signal; the test keeps neither.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered: with the hard limit unchanged, the test process may
        // raise it again afterwards.
        small.rlim_cur = static_cast<rlim_t>(*fileSizeLimit);
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error
        // instead. An ignored signal stays ignored across exec, which a handler would not.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
            std::signal(SIGXFSZ, savedHandler);
            FAIL() << "cannot limit the file size";
        }
        try {
            session = std::make_unique<TerminalSession>(options);
        } catch (...) {
            // The limit and the signal's handling belong to the whole process, so they are put
            // back before the exception leaves; later tests would otherwise write under the limit.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
            throw;
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    ASSERT_TRUE(session->WaitForText(25, 33, "Press any key...")) << session->ScreenText();
}

void TapologInTerminal::OpenMainMenu() {
    session->Send("x");
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
}

void TapologInTerminal::StartAtMainMenu(std::optional<std::uintmax_t> fileSizeLimit) {
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(fileSizeLimit));
    OpenMainMenu();
}

void TapologInTerminal::Press(std::string_view keys, int row, int column, const std::string& text) {
    session->Send(keys);
    ASSERT_TRUE(session->WaitForText(row, column, text))
        << "after " << testing::PrintToString(std::string(keys)) << "\n"
        << session->ScreenText();
}

void TapologInTerminal::ListAllItemsByTitle(const std::string& position, int column) {
    ASSERT_NO_FATAL_FAILURE(Press(XtermKeys::Enter, 11, 32, "All items"));
    ASSERT_NO_FATAL_FAILURE(Press(XtermKeys::Enter, 10, 32, "Sort by:"));
    Press(XtermKeys::Enter, 1, column, position);
}

bool TapologInTerminal::HighlightedAt(int row, int column) const {
    const SessionCell cell = session->Cell(row, column);
    return cell.foreground == 0 && cell.background == 7;
}

bool TapologInTerminal::WaitForHighlightAt(int row, int column) {
    return session->WaitUntil([&] { return HighlightedAt(row, column); });
}

void TapologInTerminal::QuitFromMainMenu(std::string_view move, std::string_view answer) {
    // One key at a time: each key read empties the type-ahead first.
    session->Send(move);
    ASSERT_TRUE(WaitForHighlightAt(14, 30)) << session->ScreenText();
    ASSERT_NO_FATAL_FAILURE(Press(XtermKeys::Enter, 15, 30, "Are you sure?   y/n"));
    session->Send(answer);
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 0);
}

void TapologInTerminal::AddItem(const std::vector<std::string>& keys) {
    session->Send(XtermKeys::Enter);
    ASSERT_TRUE(session->WaitForText(1, 28, "Add an Item to Inventory")) << session->ScreenText();
    // Fields without an entry get Enter alone: two entries fill fields 1 and 2 and leave 3 to 9 as
    // they open. Entries after the ninth are not typed.
    for (std::size_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[i])) << "field " << i + 1 << "\n"
                                                                    << session->ScreenText();
        session->Send((i < keys.size() ? keys[i] : std::string()) + XtermKeys::Enter);
    }
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
}

void TapologInTerminal::MoveDownTo(int row) {
    session->Send("\x1b[B");
    ASSERT_TRUE(WaitForHighlightAt(row, 30)) << session->ScreenText();
}

void TapologInTerminal::AskToDelete() {
    // Counted before F8, so that only new bells satisfy the wait: from 3 it waits for 5.
    const int bells = session->Bells();
    Press(XtermKeys::F8, 25, 2, "DELETE- Are you sure you want to delete this item?   y/n");
    ASSERT_TRUE(session->WaitUntil([&] { return session->Bells() >= bells + 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
}
