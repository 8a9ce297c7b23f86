/*
 * Checks the list view and its delete question by playing scripted keys and reading back the
 * screen cells, the sounds and the list state. Tests that use ToSortedList pass through the menus
 * and arrive at position 1 of a list sorted by Show Title; the test of the modified note fills the
 * list by hand and starts at a chosen screen with RunFrom. Keys and Check callbacks run in the
 * order they were queued. CountSounds covers the run so far, so keys sent just to reach a position
 * count as well. Rows and columns start at 1.
 */
#include "browse/ListView.h"
#include "tests/browse/BrowseScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Items whose titles sort in record order: "Item 01", "Item 02", ...
std::vector<InventoryRecord> NumberedItems(int count) {
    // The two-digit padding makes text order equal record order: without it "Item 10" would sort
    // before "Item 2". This holds up to 99 items, since "Item 100" sorts before "Item 11".
    std::vector<InventoryRecord> records;
    for (int i = 1; i <= count; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "Item %02d", i);
        records.push_back(TitledRecord(title));
    }
    return records;
}

TEST(ListView, LayoutCellForCell) {
    // The values of 50, 60 and 74 characters end in a different letter from the rest, so a field
    // that lost its last cell on the screen would show up in the comparisons below.
    const InventoryRecord full = MakeRecord({
        {Field::ShowTitle, std::string(49, 'S') + "s"},
        {Field::EpisodeTitle, "Episode"},
        {Field::DateYear, "1990"},
        {Field::Starring, std::string(59, 'P') + "p"},
        {Field::TapeLabel, "T-7"},
        {Field::TapeCounter, "01234"},
        {Field::LengthMin, "90"},
        {Field::KeyPhrases, std::string(73, 'k') + "K"},
        {Field::Comments, "Comment"},
    });
    TestRun run;
    run.WriteRecords({full, TitledRecord("Zzz")});
    ToSortedList(run.machine);
    run.Run();

    const std::string title = "All items, sorted by Show Title";
    // The title has 31 characters and 31 / 2 is 15, so it starts at column 25 and ends at 55.
    EXPECT_TRUE(run.ShowsText(1, 40 - static_cast<int>(title.size()) / 2, title, 14));
    EXPECT_TRUE(run.ShowsText(1, 2, "Tapolog ", 13));
    EXPECT_TRUE(run.ShowsText(1, 68, "   1 of    2", 13));
    EXPECT_TRUE(run.ShowsText(2, 2, std::string(78, '\xCD'), 2));
    EXPECT_TRUE(run.ShowsText(24, 2, std::string(78, '\xCD'), 2));
    EXPECT_TRUE(run.ShowsText(4, 2, "   Show Title:", 6));
    EXPECT_TRUE(run.ShowsText(19, 2, "Comments-", 6));
    EXPECT_EQ(run.Shown().CharAt(15, 2), 201);
    EXPECT_EQ(run.Shown().CharAt(22, 79), 188);

    // Each field at its full width in its colour, trailing blanks included.
    EXPECT_TRUE(run.ShowsText(4, 17, ReadField(full, Field::ShowTitle), 2));
    EXPECT_TRUE(run.ShowsText(5, 17, ReadField(full, Field::EpisodeTitle), 5));
    EXPECT_TRUE(run.ShowsText(6, 17, ReadField(full, Field::DateYear), 3));
    EXPECT_TRUE(run.ShowsText(8, 17, ReadField(full, Field::Starring), 13));
    EXPECT_TRUE(run.ShowsText(10, 17, ReadField(full, Field::TapeLabel), 2));
    EXPECT_TRUE(run.ShowsText(11, 17, ReadField(full, Field::TapeCounter), 3));
    EXPECT_TRUE(run.ShowsText(12, 17, ReadField(full, Field::LengthMin), 11));
    EXPECT_TRUE(run.ShowsText(16, 4, ReadField(full, Field::KeyPhrases), 14));
    EXPECT_TRUE(run.ShowsText(21, 4, ReadField(full, Field::Comments), 12));
    // The 74 cells of the key phrases begin at column 4 and end at 77, so column 78 stays blank
    // before the border at 79.
    EXPECT_EQ(run.Text(16, 78, 2), " \xBA") << "the fields stay inside their boxes";
    EXPECT_EQ(run.Text(23, 2, 78), std::string(78, ' ')) << "no note on a fresh list";

    // The legend: each cap in black on light grey, its meaning in brown right behind it.
    struct LegendKey {
        int column;
        std::string_view cap, meaning;
    };
    // The entries join without a gap from column 2 to 79. For example, the cap at 14 takes 4 cells
    // and its meaning 8, which gives 26 for the next cap; the last one starts at 68 and runs 5 + 7
    // cells to 79.
    const LegendKey legend[] = {
        {2, "\x18\x19", " Scroll   "}, {14, " F1 ", " Help   "},   {26, " F2 ", " Print    "},
        {40, " F4 ", " Modify   "},    {54, " F8 ", " Delete   "}, {68, " Esc ", " Return"},
    };
    for (const LegendKey& key : legend) {
        EXPECT_TRUE(run.ShowsText(25, key.column, key.cap, 0, 7));
        const int meaningColumn = key.column + static_cast<int>(key.cap.size());
        EXPECT_TRUE(run.ShowsText(25, meaningColumn, key.meaning, 6));
    }

    EXPECT_FALSE(run.Shown().cursorVisible);
    EXPECT_EQ(run.tapolog->help.HelpContext, 46);
}

TEST(ListView, AShorterItemCompletelyOverwritesTheOneBefore) {
    TestRun run;
    run.WriteRecords(
        {MakeRecord({{Field::ShowTitle, "A long long title"}, {Field::Comments, "xxxxxxxx"}}),
         TitledRecord("B")});
    // "A long long title" sorts first, so Down replaces it with "B". The comparisons run over the
    // whole field width because leftovers would stand behind the shorter text.
    ToSortedList(run.machine);
    run.machine.Key(Down);
    run.Run();
    EXPECT_EQ(run.Text(4, 17, 50), PadToWidth("B", 50));
    EXPECT_EQ(run.Text(21, 4, 74), std::string(74, ' '));
    EXPECT_EQ(run.Text(1, 68, 12), "   2 of    2");
}

struct MoveCase {
    const char* name;
    // These keys must not beep themselves: the test compares the ErrorBeep count of the whole run
    // with 0 or 1.
    std::vector<KeyEvent> before; // leads to the starting position
    KeyEvent key;
    int position; // after the key
    bool refused; // an ErrorBeep
};

TEST(ListView, MovementKeysAtBothEnds) {
    const std::vector<KeyEvent> none, toLast{End}, to20{End, Up, Up, Up, Up, Up},
        to5{Down, Down, Down, Down};
    // A movement key is refused with a beep just when it cannot move at all. A page is 10 items,
    // and a partial page still counts as a move: PgDn from 20 would reach 30 and stops at 25, PgUp
    // from 5 stops at 1. Space is the exception, as it wraps from 25 to 1 without a beep.
    const MoveCase cases[] = {
        {"Space forward", none, Space, 2, false},
        {"Space wraps silently", toLast, Space, 1, false},
        {"Alt+D acts as Space", toLast, KeyEvent::Ext(32), 1, false},
        {"Down", none, Down, 2, false},
        {"Down at the end", toLast, Down, 25, true},
        {"Up", toLast, Up, 24, false},
        {"Up at the start", none, Up, 1, true},
        {"PgDn", none, PgDn, 11, false},
        {"PgDn stops at the end", to20, PgDn, 25, false},
        {"PgDn at the end", toLast, PgDn, 25, true},
        {"PgUp", toLast, PgUp, 15, false},
        {"PgUp stops at the start", to5, PgUp, 1, false},
        {"PgUp at the start", none, PgUp, 1, true},
        {"Home", to20, Home, 1, false},
        {"Home at the start", none, Home, 1, true},
        {"End", to5, End, 25, false},
        {"End at the end", toLast, End, 25, true},
        {"other keys are ignored", to5, KeyEvent::Char('x'), 5, false},
        {"Enter is ignored", to5, Enter, 5, false},
    };
    for (const MoveCase& c : cases) {
        TestRun run;
        run.WriteRecords(NumberedItems(25));
        ToSortedList(run.machine);
        for (const KeyEvent& key : c.before) run.machine.Key(key);
        run.machine.Key(c.key);
        run.Run();
        EXPECT_EQ(run.tapolog->list.ListPosition, c.position) << c.name;
        EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), c.refused ? 1 : 0) << c.name;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%4d of   25", c.position);
        EXPECT_EQ(run.Text(1, 68, 12), shown) << c.name;
        char title[16];
        std::snprintf(title, sizeof title, "Item %02d", c.position);
        EXPECT_EQ(run.Text(4, 17, 7), title) << c.name << ": the item at the position is on view";
    }
}

TEST(ListView, AListOfOneRefusesEveryMoveButSpace) {
    const std::uint8_t moves[] = {Scan::Down, Scan::Up,   Scan::PgDn,
                                  Scan::PgUp, Scan::Home, Scan::End};
    TestRun run;
    run.WriteRecords({TitledRecord("Only")});
    ToSortedList(run.machine);
    for (std::uint8_t scan : moves) run.machine.Ext(scan);
    // Space wraps from 1 to 1 and adds no beep, so the count stays at the 6 refused moves.
    run.machine.Char(' ');
    run.Run();
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 6);
    EXPECT_EQ(run.tapolog->list.ListPosition, 1);
    EXPECT_EQ(run.Text(1, 68, 12), "   1 of    1");
    EXPECT_EQ(run.Text(4, 17, 4), "Only");
}

TEST(ListView, EscGoesToTheMainMenu) {
    TestRun run;
    run.WriteRecords(NumberedItems(3));
    ToSortedList(run.machine);
    run.machine.Key(Esc);
    run.Run();
    EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
    EXPECT_EQ(run.Bg(8, 30), 7) << "\"See current inventory\" is highlighted";
}

TEST(ListView, PrintKeysStartAtPageOneAndComeBackToTheSameItem) {
    // "<" acts as F2 because the extended code of F2 and the character code of "<" are both 60.
    for (const KeyEvent& key : {KeyEvent::Ext(Scan::F2), KeyEvent::Char('<')}) {
        TestRun run;
        run.WriteRecords(NumberedItems(3));
        ToSortedList(run.machine);
        run.machine.Key(Down);
        // A number other than 1 has to be in place before the print key, or the reset to 1 could
        // not be seen.
        run.machine.Check([&] { run.tapolog->print.PageNumber = 7; });
        run.machine.Key(key);
        run.Run();
        EXPECT_EQ(run.tapolog->print.PageNumber, 1);
        EXPECT_EQ(run.tapolog->list.ListPosition, 2);
        EXPECT_EQ(run.Text(25, 68, 12), " Esc  Return");
    }
}

// F1 is off while an item is read and shown: an F1 arriving then is an ordinary key that
// the next key read throws away; at the key wait it opens the help.
TEST(ListView, HelpOnlyOpensAtTheKeyWait) {
    TestRun run;
    run.WriteRecords(NumberedItems(3));
    HelpCounter help;
    // This queues a Check, so it must come before the keys that leave the title page.
    help.InstallAtTitlePage(run);
    ToSortedList(run.machine);
    run.machine.Key(Down).KeysWhileBusy({F1});
    run.machine.Check([&] { EXPECT_EQ(help.calls, 0); });
    run.machine.Key(F1);
    run.machine.Check([&] { EXPECT_EQ(help.calls, 1); });
    run.machine.Key(Down);
    run.Run();
    EXPECT_EQ(run.tapolog->list.ListPosition, 3) << "the F1 moved nothing";
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 0);
}

TEST(ListView, ModifiedNoteShowsOnRedrawAndGoesWithANewList) {
    TestRun run;
    run.WriteRecords(NumberedItems(3));
    Tapolog& t = run.Make();
    t.list.CreateList(3);
    // Position 2 holds record 1, so "Item 01" on the screen shows that the list order is followed
    // and not the record order.
    t.list.ItemList = {3, 1, 2};
    t.list.ListCount = 3;
    t.list.ListTitle = "All items, sorted by Show Title";
    t.list.ListPosition = 2;
    t.list.ListModified = true;
    run.machine.Check([&] {
        EXPECT_TRUE(run.ShowsText(23, 6, "Note:  ", 14));
        EXPECT_TRUE(run.ShowsText(
            23, 13, "This list has been modified and may not be in correct order now", 13));
        EXPECT_EQ(run.Text(4, 17, 7), "Item 01") << "the position is kept";
        EXPECT_EQ(run.Text(1, 68, 12), "   2 of    3");
    });
    run.machine.Key(Down);
    run.RunFrom(Screen{RedrawListView});
    EXPECT_TRUE(run.ShowsText(23, 6, "Note:  ", 14));

    TestRun fresh;
    fresh.WriteRecords(NumberedItems(3));
    Tapolog& f = fresh.Make();
    // The copied list arrives with ListModified true and position 3, left there by the Down above.
    // EnterListView has to reset both, whereas RedrawListView kept the note and the position.
    f.list = t.list;
    fresh.RunFrom(Screen{EnterListView});
    EXPECT_EQ(fresh.Text(23, 2, 78), std::string(78, ' '));
    EXPECT_FALSE(f.list.ListModified);
    EXPECT_EQ(f.list.ListPosition, 1);
}

TEST(DeleteQuestion, AsksWithTwoBeepsAndTakesOnlyYesOrNo) {
    TestRun run;
    run.WriteRecords(NumberedItems(3));
    ToSortedList(run.machine);
    run.machine.Key(Down).Ext(Scan::F8);
    run.machine.Check([&] {
        EXPECT_TRUE(run.ShowsText(25, 2, "DELETE- ", 14));
        EXPECT_TRUE(run.Blink(25, 2));
        // The question is 45 cells long, columns 10 to 54; "y/n" takes 55 to 57 and 22 blanks
        // reach 79, so nothing of the legend remains.
        EXPECT_TRUE(run.ShowsText(25, 10, "Are you sure you want to delete this item?   ", 12));
        EXPECT_TRUE(run.ShowsText(25, 55, "y/n", 10));
        EXPECT_EQ(run.Text(25, 58, 22), std::string(22, ' '));
        EXPECT_EQ(run.machine.CountSounds(SoundName::Beep), 2);
    });
    // None of these leaves the question, and none makes a sound but the click.
    const std::vector<KeyEvent> ignored{Esc,
                                        KeyEvent::Char('x'),
                                        Down,
                                        Enter,
                                        KeyEvent::Ext(Scan::F8),
                                        KeyEvent::Char(' '),
                                        KeyEvent::Ext(Scan::F2)};
    for (const KeyEvent& key : ignored) run.machine.Key(key);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(25, 2, 8), "DELETE- ");
        EXPECT_EQ(run.tapolog->list.ListPosition, 2);
        EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 0);
        // Still 2: F8 pressed inside the question does not ask it again.
        EXPECT_EQ(run.machine.CountSounds(SoundName::Beep), 2);
    });
    run.machine.Char('N');
    run.Run();
    EXPECT_EQ(run.Text(25, 68, 12), " Esc  Return") << "the legend covers the question";
    EXPECT_EQ(run.Text(25, 2, 12), "\x18\x19 Scroll   ");
    EXPECT_EQ(run.Text(4, 17, 7), "Item 02") << "the same item on view";
    EXPECT_EQ(run.tapolog->list.ListPosition, 2);
}

TEST(DeleteQuestion, YesInEitherCaseHandsOverToTheDeletion) {
    // Alt+2 counts as "y" because its extended code, 121, is the character code of "y".
    const KeyEvent answers[] = {KeyEvent::Char('y'), KeyEvent::Char('Y'),
                                KeyEvent::Ext(121) /* Alt+2 */};
    for (const KeyEvent& answer : answers) {
        TestRun run;
        run.WriteRecords(NumberedItems(3));
        ToSortedList(run.machine);
        // The "x" is ignored and the answer after it still counts. With two of the three items
        // left, the deletion reaches the main menu without waiting for another key.
        run.machine.Ext(Scan::F8).Char('x').Key(answer);
        run.Run();
        // The deletion always ends at the main menu; the list view is not resumed.
        EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
        EXPECT_NE(run.Text(25, 2, 8), "DELETE- ");
    }
}

// Whatever bytes a record holds are stored in the screen cells as they are (the terminal
// draws each as its code page 437 glyph); none of them acts on the screen.
TEST(ListView, OutsideBytesAreShownAsTheyAre) {
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
    // and the "1" would become part of it.
    const std::string odd = std::string("E\x1b[2J\x07\0\x9b"
                                        "1;1H\x0d\x0a\x08\xff",
                                        15);
    TestRun run;
    run.WriteRecords({MakeRecord(
        {{Field::ShowTitle, odd}, {Field::KeyPhrases, odd}, {Field::TapeCounter, odd}})});
    ToSortedList(run.machine);
    run.Run();
    EXPECT_EQ(run.Text(4, 17, 50), PadToWidth(odd, 50));
    EXPECT_EQ(run.Text(16, 4, 74), PadToWidth(odd, 74));
    EXPECT_EQ(run.Text(11, 17, 5), odd.substr(0, 5));
    EXPECT_EQ(run.Text(11, 22, 58), std::string(58, ' ')) << "nothing spills past the field";
    EXPECT_EQ(run.Text(1, 68, 12), "   1 of    1");
    // The carriage return and line feed in the title must not carry text down to the next row.
    EXPECT_EQ(run.Text(5, 17, 50), std::string(50, ' '));
}

// A data file written elsewhere may hold more than 9,999 records: the position display
// then widens leftwards and keeps its right edge at column 79.
TEST(ListView, MoreThan9999ItemsAndRecordNumbersAbove65535) {
    // 70000 does not fit in 16 bits, so a record number cut to that size would point to the wrong
    // record.
    const int count = 70000;
    std::vector<InventoryRecord> records;
    records.reserve(count);
    for (int r = 1; r <= count; ++r) {
        char title[16];
        // Record 1 becomes "Tape 070000" and record 70000 becomes "Tape 000001", so position 1 of
        // the sorted list needs the highest record number.
        std::snprintf(title, sizeof title, "Tape %06d", count + 1 - r); // record order is reversed
        records.push_back(TitledRecord(title));
    }
    TestRun run;
    run.WriteRecords(records);
    ToSortedList(run.machine);
    run.machine.Check([&] {
        // Five digits on each side of " of " make 14 cells, so the display starts at column 66
        // instead of 68 and still ends at 79.
        EXPECT_TRUE(run.ShowsText(1, 66, "    1 of 70000", 13));
        EXPECT_EQ(run.Text(4, 17, 11), "Tape 000001");
    });
    run.machine.Ext(Scan::End);
    run.machine.Check([&] {
        EXPECT_TRUE(run.ShowsText(1, 66, "70000 of 70000", 13));
        EXPECT_EQ(run.Text(4, 17, 11), "Tape 070000");
    });
    run.machine.Ext(Scan::PgUp);
    run.Run();
    const std::string title = "All items, sorted by Show Title";
    EXPECT_EQ(run.Text(1, 40 - static_cast<int>(title.size()) / 2, static_cast<int>(title.size())),
              title);
    EXPECT_EQ(run.Text(1, 56, 10), std::string(10, ' ')) << "between the title and the display";
    EXPECT_EQ(run.Text(1, 66, 15), "69990 of 70000 ");
    EXPECT_EQ(run.tapolog->list.RecordAt(1), count);
    EXPECT_EQ(run.tapolog->list.RecordAt(count), 1);
}

} // namespace
