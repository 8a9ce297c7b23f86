// Where the hidden cursor waits, as a screen reader or a braille display following it finds
// it: on the first cell of the highlighted option, the list position, the question asked,
// the notice shown and the first line of help, after every key.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace XtermKeys;

// The keys typed, text that shows the screen they lead to is there, and the cursor's place
// (row, column) once it is.
struct FocusStep {
    const char* keys;
    int row, column;
    const char* text;
    std::pair<int, int> cursor;
};

class Focus : public TapologInTerminal {
  protected:
    void Start(const std::vector<InventoryRecord>& records) {
        WriteRecords(records);
        WriteHelpFile(dir.Path(), NumberedHelpText());
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage());
        session->WaitQuiet();
    }

    void Walk(const std::vector<FocusStep>& steps) {
        for (const FocusStep& step : steps) {
            SCOPED_TRACE("after " + testing::PrintToString(std::string(step.keys)) + ", " +
                         step.text);
            const int length = static_cast<int>(std::strlen(step.text));
            const auto there = [&] {
                return session->Text(step.row, step.column, length) == step.text &&
                       session->CursorPosition() == step.cursor;
            };
            session->Send(step.keys);
            ASSERT_TRUE(session->WaitUntil(there))
                << "cursor at " << testing::PrintToString(session->CursorPosition()) << "\n"
                << session->ScreenText();
            // Still there once the frame is all in, and the cursor still hidden.
            ASSERT_TRUE(there()) << session->ScreenText();
            EXPECT_FALSE(session->CursorVisible());
        }
    }
};

TEST_F(Focus, FollowsMenusTheListViewQuestionsAndHelp) {
    ASSERT_NO_FATAL_FAILURE(Start({TitledRecord("Metropolis"), TitledRecord("Nosferatu")}));
    Walk({
        {"x", 1, 36, "Main Menu", {8, 30}},
        {Down, 10, 30, "Add item to inventory", {10, 30}},
        {Down, 14, 30, "Quit program...", {14, 30}},
        {Enter, 15, 30, "Are you sure?", {15, 30}},
        {"n", 8, 30, "See current inventory", {8, 30}},
        {F1, 5, 12, "Help Screen", {7, 12}},
        {Down, 5, 12, "Help Screen", {7, 12}},
        {Esc, 8, 30, "See current inventory", {8, 30}},
        {Enter, 11, 32, "All items", {11, 32}},
        {Down, 13, 32, "Certain items", {13, 32}},
        {Up, 11, 32, "All items", {11, 32}},
        {Enter, 10, 32, "Sort by:", {12, 32}},
        {Down, 10, 32, "Sort by:", {13, 32}},
        {Up, 10, 32, "Sort by:", {12, 32}},
        {Enter, 1, 68, "   1 of    2", {1, 68}},
        {Down, 1, 68, "   2 of    2", {1, 68}},
        {F1, 5, 12, "Help Screen", {7, 12}},
        {Esc, 1, 68, "   2 of    2", {1, 68}},
        {F4, 25, 2, "Highlight the field", {4, 2}},
        {Down, 25, 2, "Highlight the field", {5, 2}},
        {Esc, 1, 68, "   2 of    2", {1, 68}},
        {F2, 25, 2, "Print", {25, 8}},
        {Right, 25, 2, "Print", {25, 27}},
        {Left, 25, 2, "Print", {25, 8}},
        {Enter, 25, 2, "Ready your printer", {25, 2}},
        {Esc, 1, 68, "   2 of    2", {1, 68}},
        {F8, 25, 2, "DELETE-", {25, 2}},
        {"n", 1, 68, "   2 of    2", {1, 68}},
        {Esc, 1, 36, "Main Menu", {8, 30}},
    });
}

// A refusal's notice has the focus until its key; then the highlight it moved has it.
TEST_F(Focus, FollowsANoticeAndTheOptionItHighlights) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    Walk({
        {"x", 1, 36, "Main Menu", {10, 30}},
        {Up, 8, 30, "See current inventory", {8, 30}},
        {Enter, 25, 2, "There are no items to see!", {25, 2}},
        {"x", 10, 30, "Add item to inventory", {10, 30}},
    });
}

// On 24 rows the focus moves up with the rows under the header.
TEST_F(Focus, MovesWithTheRowsOfAShortTerminal) {
    WriteRecords({TitledRecord("Metropolis")});
    TerminalSession::Options options = Options();
    options.rows = 24;
    session = std::make_unique<TerminalSession>(options);
    ASSERT_TRUE(session->WaitForText(24, 33, "Press any key...")) << session->ScreenText();
    session->WaitQuiet();
    Walk({
        {"x", 1, 36, "Main Menu", {7, 30}},
        {Down, 9, 30, "Add item to inventory", {9, 30}},
    });
}

} // namespace
