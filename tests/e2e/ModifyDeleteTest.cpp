// Modifying one item and deleting another through a real terminal, and the data file's
// bytes after each.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace XtermKeys;

// A record with the show title and the comments given, every other byte a blank.
std::string Record(const std::string& title, const std::string& comments) {
    return RecordBytes({MakeRecord({{Field::ShowTitle, title}, {Field::Comments, comments}})});
}

class ModifyDelete : public TapologInTerminal {};

TEST_F(ModifyDelete, OneItemModifiedAnotherDeletedAndTheFileHoldsExactlyThat) {
    const std::string mars = Record("Mars", "red"), venus = Record("Venus", "hot"),
                      earth = Record("Earth", "home");
    const auto data = DataFile();
    WriteFileBytes(data, mars + venus + earth);
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ListAllItemsByTitle("   1 of    3"); // Earth, Mars, Venus
    Press(Down, 4, 17, "Mars ");

    // F4: the prompt, the title's label lit; Enter: the title on the bottom row.
    Press(F4, 25, 2, "Highlight the field you wish to modify and press ");
    EXPECT_EQ(session->Cell(4, 2).background, 7);
    Press(Enter, 23, 2, "Enter the modified data below--");
    EXPECT_EQ(session->Text(25, 4, 5), "Mars ");
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_EQ(session->CursorPosition(), std::make_pair(25, 4));
    session->Send("Apollo 13");
    ASSERT_TRUE(session->WaitForText(25, 4, "Apollo 13 ")) << session->ScreenText();
    Press(Enter, 23, 6, "Note:  This list has been modified");
    EXPECT_EQ(session->Text(4, 17, 10), "Apollo 13 ");
    EXPECT_EQ(session->Text(1, 68, 12), "   2 of    3");
    std::string modified = mars;
    modified.replace(0, 9, "Apollo 13");
    EXPECT_EQ(ReadFileBytes(data), modified + venus + earth);

    // Venus goes.
    Press(Down, 4, 17, "Venus ");
    AskToDelete();
    Press("y", 1, 36, "Main Menu");
    EXPECT_TRUE(HighlightedAt(8, 30)) << "See current inventory highlighted";
    EXPECT_EQ(ReadFileBytes(data), modified + earth);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Temp.Dat"));
    // The file before the deletion is kept, with Venus.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Bak"), modified + venus + earth);

    // Quit: the file stays as it is.
    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Up));
    EXPECT_EQ(ReadFileBytes(data), modified + earth);
    EXPECT_EQ(DirectoryEntries(dir.Path()), (std::set<std::string>{"Tapolog.Bak", "Tapolog.Dat"}));
}

TEST_F(ModifyDelete, AWriteFailingDuringTheRewriteEndsTheRunCleanly) {
    const std::string apple = Record("Apple", "green"), mars = Record("Mars", "red"),
                      venus = Record("Venus", "hot"), earth = Record("Earth", "home");
    const auto data = DataFile();
    WriteFileBytes(data, apple + mars + venus + earth);
    // The copy fails after 500 bytes, as on a disk that fills up, before anything is
    // written to the data file.
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(500));
    Press(Enter, 11, 32, "All items");
    Press(Enter, 10, 32, "Sort by:");
    Press(Enter, 4, 17, "Apple ");
    AskToDelete();
    session->Send("y");
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_NE(exit.status, 0);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_FALSE(session->AlternateScreen());
    EXPECT_NE(session->ScreenText().find("tapolog: cannot write Temp.Dat: File too large"),
              std::string::npos)
        << session->ScreenText();
    EXPECT_EQ(ReadFileBytes(data), apple + mars + venus + earth) << "no marker over Apple";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Temp.Dat"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak"));
}

// Another copy of the inventory (the laptop's) put in the data file's place while the list
// view or the add form is open: the change typed goes nowhere, row 25 says why, and the main
// menu comes back with the other copy's items.
TEST_F(ModifyDelete, AnotherCopyPutInTheDataFilesPlaceIsNeverWrittenInto) {
    enum Change { F8Delete, F4Modify, Add };
    enum How { Copied, Renamed }; // cp over it (the same file, new bytes), mv over it
    const struct {
        const char* name;
        Change change;
        How how;
    } cases[] = {
        {"F8 after cp", F8Delete, Copied}, {"F8 after mv", F8Delete, Renamed},
        {"F4 after cp", F4Modify, Copied}, {"F4 after mv", F4Modify, Renamed},
        {"add after cp", Add, Copied},     {"add after mv", Add, Renamed},
    };
    const std::string ours = Record("Earth", "home") + Record("Mars", "red");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove_all(entry.path());
        // The same length as ours for a deletion or a change, so that only the record shows
        // it; one more item for an add, which has no record to compare.
        const std::string laptop = Record("Precious Laptop Item", "") + Record("Moon", "") +
                                   (c.change == Add ? Record("Sun", "") : "");
        const auto data = DataFile();
        WriteFileBytes(data, ours);
        ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
        const auto putLaptopInPlace = [&] {
            if (c.how == Copied) {
                WriteFileBytes(data, laptop); // truncated and written, as cp does
            } else {
                WriteFileBytes(dir.Path() / "laptop.dat", laptop);
                std::filesystem::rename(dir.Path() / "laptop.dat", data);
            }
        };
        if (c.change == Add) {
            Press(Down, 10, 30, "Add item to inventory");
            Press(Enter, 1, 28, "Add an Item to Inventory");
            // Each field takes keys once its prompt is up.
            for (int field = 1; field < 9; ++field) {
                ASSERT_TRUE(session->WaitForText(25, 2, "Enter ")) << session->ScreenText();
                const std::string prompt = session->Text(25, 2, 40);
                std::string keys(1, 'x');
                keys += Enter;
                session->Send(keys);
                ASSERT_TRUE(session->WaitUntil([&] { return session->Text(25, 2, 40) != prompt; }))
                    << session->ScreenText();
            }
            ASSERT_TRUE(session->WaitForText(25, 2, "Enter any comments here..."))
                << session->ScreenText();
            putLaptopInPlace();
            session->Send(Enter);
        } else {
            ListAllItemsByTitle("   1 of    2"); // Earth, Mars
            putLaptopInPlace();
            if (c.change == F8Delete) {
                AskToDelete();
                session->Send("y");
            } else {
                Press(F4, 25, 2, "Highlight the field you wish to modify and press ");
                Press(Enter, 23, 2, "Enter the modified data below--");
                session->Send("Apollo 13" + std::string(Enter));
            }
        }
        ASSERT_TRUE(session->WaitForText(25, 2,
                                         "Tapolog.Dat changed on disk: nothing written--   "
                                         "Press any key..."))
            << session->ScreenText();
        Press(" ", 1, 36, "Main Menu");
        EXPECT_EQ(ReadFileBytes(data), laptop);
        // The count is the other copy's.
        ListAllItemsByTitle(c.change == Add ? "   1 of    3" : "   1 of    2");
        EXPECT_EQ(session->Text(4, 17, 4), "Moon");
        Press(Esc, 1, 36, "Main Menu");
        ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Up));
        EXPECT_EQ(ReadFileBytes(data), laptop);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak"));
    }
}

// A data file removed while the list view is open ends the run at the next change, as a
// change that cannot be kept does; nothing is made in its place.
TEST_F(ModifyDelete, ADataFileRemovedMeanwhileEndsTheRunAtTheNextChange) {
    const auto data = DataFile();
    WriteFileBytes(data, Record("Earth", "home") + Record("Mars", "red"));
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ListAllItemsByTitle("   1 of    2");
    std::filesystem::remove(data);
    AskToDelete();
    session->Send("y");
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(session->ScreenText().find("Tapolog.Dat was removed while Tapolog was run"),
              std::string::npos)
        << session->ScreenText();
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::set<std::string>{});
}

} // namespace
