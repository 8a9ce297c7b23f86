#pragma once
// The end-to-end tests' fixture: Tapolog started in a pseudo-terminal in a fresh
// directory, taken to the title page or the main menu, and driven key by key.

#include "store/InventoryRecord.h"
#include "tests/e2e/TerminalSession.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The add form's prompts on row 25, field by field.
inline constexpr const char* AddFormPrompts[9] = {
    "Enter the title of the movie, show, presentation, etc.",
    "Enter the particular episode name or subject, if applicable",
    "Enter the copyright date of release",
    "Enter the names of prominent actors, hosts, etc.",
    "Enter the label/# by which you identify your tape, if applicable",
    "Enter the tape counter number of this recording, if applicable",
    "Enter the length of the recording in total minutes",
    "Enter any key words or phrases for later associative indexing",
    "Enter any comments here...",
};

class TapologInTerminal : public testing::Test {
  protected:
    std::filesystem::path DataFile() const { return dir.Path() / "Tapolog.Dat"; }
    // Writes the data file the program will open.
    void WriteRecords(const std::vector<InventoryRecord>& records) const;

    // Options for a session in the fixture's directory.
    TerminalSession::Options Options() const { return TerminalSession::Options(dir.Path()); }
    // Starts the program and waits for the title page. With a file size limit the program
    // runs under it (and with SIGXFSZ ignored), so that its writes fail past that size as on
    // a disk that fills up.
    void StartAtTitlePage(std::optional<std::uintmax_t> fileSizeLimit = {});
    void StartAtTitlePage(const TerminalSession::Options& options,
                          std::optional<std::uintmax_t> fileSizeLimit = {});
    // Leaves the title page with a key and waits for the main menu.
    void OpenMainMenu();
    // Both of the above.
    void StartAtMainMenu(std::optional<std::uintmax_t> fileSizeLimit = {});

    // Types the keys, then waits for the text at the place.
    void Press(std::string_view keys, int row, int column, const std::string& text);
    // From the main menu, with "See current inventory" highlighted: all items sorted by
    // show title (the first option of both menus), then waits for the list view's position
    // at the top right ("   1 of    4", from column 68 while the count has four digits).
    void ListAllItemsByTitle(const std::string& position, int column = 68);
    // The cell is black on light grey, as a highlighted option is.
    bool HighlightedAt(int row, int column) const;
    // Waits until the option at the place is highlighted; false when the time runs out.
    bool WaitForHighlightAt(int row, int column);
    // From the main menu: the key that moves the highlight onto "Quit program...", Enter,
    // the answer to "Are you sure?", and the run ends with status 0.
    void QuitFromMainMenu(std::string_view move, std::string_view answer = "y");
    // Chooses the highlighted "Add item to inventory" and types each field's keys once its
    // prompt is up (keys typed before a field opens are discarded, as they should be).
    void AddItem(const std::vector<std::string>& keys);
    // Moves the main-menu highlight down to the row; the menu discards keys typed ahead of
    // its next key read, so the move is seen before the next key goes.
    void MoveDownTo(int row);
    // F8 in the list view: the question shows, then two beeps; a key typed during them is
    // discarded like any type-ahead, so this returns once they are over.
    void AskToDelete();

    TempDir dir;
    std::unique_ptr<TerminalSession> session;
};
