// Browsing through a real terminal: the sorted list, the list view's keys, a search with
// and without matches, bytes of the data file that a terminal would otherwise obey, and a
// file of more than 9,999 records.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace XtermKeys;

// A record with the show title and the key phrases given, every other byte a blank.
InventoryRecord Record(const std::string& title, const std::string& phrases = "") {
    return MakeRecord({{Field::ShowTitle, title}, {Field::KeyPhrases, phrases}});
}

class Browse : public TapologInTerminal {
  protected:
    // Writes the data file, starts Tapolog and opens the main menu.
    void Start(const std::vector<InventoryRecord>& records) {
        WriteRecords(records);
        StartAtMainMenu();
    }
};

TEST_F(Browse, SortedListBrowsedToTheEndAndBack) {
    std::vector<InventoryRecord> records;
    for (int i = 12; i >= 1; --i) {
        char title[16];
        std::snprintf(title, sizeof title, "Tape %02d", i);
        records.push_back(Record(title));
    }
    Start(records);
    Press(Enter, 11, 32, "All items");
    EXPECT_TRUE(HighlightedAt(11, 32));
    Press(Enter, 10, 32, "Sort by:");
    Press(Enter, 1, 68, "   1 of   12");
    EXPECT_EQ(session->Text(1, 25, 31), "All items, sorted by Show Title");
    EXPECT_EQ(session->Text(4, 17, 7), "Tape 01");
    EXPECT_EQ(session->Text(4, 2, 14), "   Show Title:");
    EXPECT_EQ(session->Text(25, 2, 2), "↑↓");
    EXPECT_EQ(session->Text(25, 68, 12), " Esc  Return");
    EXPECT_EQ(session->Cell(4, 17).foreground, 2);
    EXPECT_EQ(session->Cell(1, 68).foreground, 13);

    Press(Down, 1, 68, "   2 of   12");
    EXPECT_EQ(session->Text(4, 17, 7), "Tape 02");
    Press(End, 1, 68, "  12 of   12");
    EXPECT_EQ(session->Text(4, 17, 7), "Tape 12");
    const int bells = session->Bells();
    session->Send(Down); // refused at the end
    ASSERT_TRUE(session->WaitUntil([&] { return session->Bells() > bells; })) << "no bell";
    EXPECT_EQ(session->Text(1, 68, 12), "  12 of   12");
    Press(" ", 1, 68, "   1 of   12"); // Space wraps to the first
    Press(End, 1, 68, "  12 of   12");
    Press(PgUp, 1, 68, "   2 of   12");
    Press(Up, 1, 68, "   1 of   12");
    Press(End, 1, 68, "  12 of   12");
    Press(Home, 1, 68, "   1 of   12");
    EXPECT_EQ(session->Text(4, 17, 7), "Tape 01");
    Press(Esc, 1, 36, "Main Menu");
}

// TAPOLOG_ORDER=natural reaches the screens: the sorted list in that order, the same screen.
TEST_F(Browse, TheNaturalOrderFromTheEnvironmentSortsTheList) {
    WriteRecords({Record("Tape 10"), Record("zebra"), Record("Tape 9"), Record("apple")});
    TerminalSession::Options options = Options();
    options.environment = {{"TAPOLOG_ORDER", "natural"}};
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    OpenMainMenu();
    ListAllItemsByTitle("   1 of    4");
    EXPECT_EQ(session->Text(1, 25, 31), "All items, sorted by Show Title");
    const char* titles[] = {"apple  ", "Tape 9 ", "Tape 10", "zebra  "};
    for (int p = 1; p <= 4; ++p) {
        if (p > 1) Press(" ", 1, 68, "   " + std::to_string(p) + " of    4");
        EXPECT_EQ(session->Text(4, 17, 7), titles[p - 1]) << p;
    }
    Press(Esc, 1, 36, "Main Menu");
}

TEST_F(Browse, SearchWithMatchesAndWithout) {
    Start({Record("Yak", "none"), Record("Zebra", "striped tape"), Record("Mole"),
           Record("Apple", "old tape, good")});
    Press(Enter, 13, 32, "Certain items");
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(13, 32)) << session->ScreenText();
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(10, 32, "Find by:")) << session->ScreenText();
    // One key at a time: every key read throws away what was typed before it.
    for (int row = 13; row <= 17; ++row) {
        session->Send(Down);
        ASSERT_TRUE(WaitForHighlightAt(row, 32)) << session->ScreenText();
    }
    Press(Enter, 20, 2, "Enter the search pattern:");
    EXPECT_EQ(session->Text(21, 79, 1), "╗") << "the box of a 74-character field";
    EXPECT_TRUE(session->CursorVisible());
    session->Send("tape");
    Press(Enter, 1, 68, "   1 of    2");
    EXPECT_EQ(session->Text(1, 23, 34), "Certain items, found by Key Phrase");
    EXPECT_EQ(session->Text(4, 17, 5), "Zebra");
    EXPECT_EQ(session->Text(16, 4, 12), "striped tape");
    Press(Down, 4, 17, "Apple");
    EXPECT_FALSE(session->CursorVisible());

    // Back at the main menu, the same choices are remembered; this time nothing matches.
    Press(Esc, 1, 36, "Main Menu");
    Press(Enter, 13, 32, "Certain items");
    EXPECT_TRUE(HighlightedAt(13, 32));
    Press(Enter, 10, 32, "Find by:");
    EXPECT_TRUE(HighlightedAt(17, 32));
    Press(Enter, 20, 2, "Enter the search pattern:");
    const int bells = session->Bells();
    session->Send("Tape");
    Press(Enter, 25, 2, "No matches given the above input--     Press any key...");
    EXPECT_GT(session->Bells(), bells);
    EXPECT_EQ(session->Cell(25, 2).foreground, 14);
    EXPECT_EQ(session->Text(22, 4, 4), "Tape");
    Press("q", 1, 36, "Main Menu");
}

// Escape sequences, a bell, NUL, CSI (0x9B), CR and LF in a record are shown as their
// code page 437 glyphs and change nothing else on the screen.
TEST_F(Browse, OutsideBytesAreShownNeverObeyed) {
    const std::string odd("A\x1b[2J\x07\x00\x9b"
                          "31m\xff\x0d\x0a\x08Z",
                          16);
    const std::string glyphs = "A←[2J• ¢31m\u00a0♪◙◘Z";
    Start({Record(odd, odd)});
    const int bells = session->Bells();
    ListAllItemsByTitle("   1 of    1");
    EXPECT_EQ(session->Text(4, 17, 16), glyphs);
    EXPECT_EQ(session->Text(16, 4, 16), glyphs);
    EXPECT_EQ(session->Cell(4, 17 + 7).foreground, 2) << "the colours stay those of the field";
    EXPECT_EQ(session->Text(4, 33, 34), std::string(34, ' '));
    EXPECT_EQ(session->Text(5, 2, 14), "Episode Title:");
    EXPECT_EQ(session->Text(1, 25, 31), "All items, sorted by Show Title");
    EXPECT_EQ(session->Text(25, 68, 12), " Esc  Return");
    EXPECT_EQ(session->Bells(), bells) << "the BEL byte does not ring";
}

// A file of more than 9,999 records (written elsewhere): the position display widens to
// the left and ends at column 79, nothing is written past it.
TEST_F(Browse, MoreThan9999Records) {
    std::vector<InventoryRecord> records;
    for (int r = 1; r <= 12345; ++r) {
        char title[16];
        std::snprintf(title, sizeof title, "Tape %05d", r);
        records.push_back(Record(title));
    }
    Start(records);
    ListAllItemsByTitle("    1 of 12345", 66);
    Press(End, 1, 66, "12345 of 12345");
    EXPECT_EQ(session->Text(4, 17, 10), "Tape 12345");
    EXPECT_EQ(session->Text(1, 80, 1), " ");
    EXPECT_EQ(session->Text(1, 25, 31), "All items, sorted by Show Title");
    EXPECT_EQ(session->Text(2, 2, 3), "═══") << "no line was scrolled or wrapped";
    EXPECT_EQ(session->Text(25, 73, 7), " Return");
    Press(Up, 1, 66, "12344 of 12345");
}

} // namespace
