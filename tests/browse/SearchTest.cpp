/*
 * Runs searches from the menus to the resulting list and checks which records are found, in what
 * order and how the screen looks on the way. A test writes its records, queues keys and checks on
 * the scripted machine, and then Run plays them; expectations after Run see the final state. Found
 * reads the result from the list state as record numbers counted from 1, so the order in which
 * records are written decides the numbers expected. The cases cover the fields offered, exact
 * matching of bytes and blanks, and a search without a match.
 */
#include "catalogue/MatchList.h"
#include "tests/browse/BrowseScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the first ListCount entries, since that count and not the size of ItemList says how much
// of it is in use. The order is kept, so comparisons check it too.
std::vector<std::int32_t> Found(const TestRun& run) {
    const ListState& list = run.tapolog->list;
    return {list.ItemList.begin(), list.ItemList.begin() + list.ListCount};
}

// Each option searches its own field, with an editor and a box as wide as the field.
TEST(Search, EachOptionHasItsFieldItsBoxAndItsTitle) {
    struct Case {
        Field field;
        const char* text;
        int boxRight;
    };
    // The order must be that of the menu, as option n is looked up at index n - 1. The editor
    // starts at column 4, with one blank column between its end and the border: a 50-wide title
    // fills 4 to 53 and puts the border at 55.
    const Case cases[] = {
        {Field::ShowTitle, "Show Title", 55},   {Field::EpisodeTitle, "Episode Title", 55},
        {Field::DateYear, "(c) Date/Year", 19}, {Field::Starring, "Starring", 65},
        {Field::TapeLabel, "Tape Label/#", 15}, {Field::KeyPhrases, "Key Phrase", 79},
        {Field::Comments, "Comment", 79},
    };
    // Record i holds the pattern in the field of option i only.
    std::vector<InventoryRecord> records;
    // Searching a wrong field would find another record's number, and searching several would find
    // more than one.
    for (const Case& c : cases) records.push_back(MakeRecord({{c.field, "a needle"}}));

    for (int option = 1; option <= 7; ++option) {
        const Case& c = cases[option - 1];
        const int width = FieldWidth(c.field);
        TestRun run;
        run.WriteRecords(records);
        ToScopeMenu(run.machine);
        Choose(run.machine, 2);
        Choose(run.machine, option);
        run.machine.Check([&] {
            EXPECT_TRUE(run.ShowsText(20, 2, "Enter the search pattern:", 12));
            // 201, 187 and 188 are the double-line corners of code page 437: upper left, upper
            // right and lower right.
            EXPECT_EQ(run.Shown().CharAt(21, 2), 201) << c.text;
            EXPECT_EQ(run.Shown().CharAt(21, c.boxRight), 187) << c.text;
            EXPECT_EQ(run.Shown().CharAt(23, c.boxRight), 188) << c.text;
            EXPECT_EQ(run.Fg(21, c.boxRight), 4);
            EXPECT_TRUE(
                run.ShowsText(22, 4, std::string(static_cast<std::size_t>(width), ' '), 0, 7));
            EXPECT_TRUE(run.Shown().cursorVisible);
            EXPECT_EQ(run.Shown().cursorRow, 22);
            EXPECT_EQ(run.Shown().cursorColumn, 4);
            EXPECT_EQ(run.Text(25, 2, 78), std::string(78, ' ')) << "the legend is cleared";
            EXPECT_EQ(run.Text(8, 30, 21), "Certain items        ");
        });
        run.machine.Type("needle").Key(Enter);
        run.Run();
        EXPECT_EQ(run.tapolog->list.ListTitle, std::string("Certain items, found by ") + c.text);
        // The shell's lists are titled and searched from the same table as the menu.
        const ListField& listField = MatchListFields[static_cast<std::size_t>(option - 1)];
        EXPECT_EQ(MatchListTitle(listField), run.tapolog->list.ListTitle);
        EXPECT_EQ(listField.field, c.field);
        EXPECT_EQ(Found(run), (std::vector<std::int32_t>{option})) << c.text;
        EXPECT_EQ(run.Text(1, 68, 12), "   1 of    1");
    }
}

TEST(Search, MatchesAreListedInRecordOrder) {
    TestRun run;
    // Option 6 searches the key phrases. Records 2 and 5 contain "tape"; record 4 has "Tape" and
    // is passed over because case counts. Zebra comes before Apple, which shows that the matches
    // are not sorted by title.
    run.WriteRecords({
        MakeRecord({{Field::ShowTitle, "Yak"}, {Field::KeyPhrases, "none"}}),
        MakeRecord({{Field::ShowTitle, "Zebra"}, {Field::KeyPhrases, "striped tape"}}),
        MakeRecord({{Field::ShowTitle, "Mole"}}),
        MakeRecord({{Field::ShowTitle, "Xenops"}, {Field::KeyPhrases, "Tape"}}),
        MakeRecord({{Field::ShowTitle, "Apple"}, {Field::KeyPhrases, "old tape, good"}}),
    });
    Search(run.machine, 6, "tape");
    run.Run();
    EXPECT_EQ(Found(run), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(run.Text(4, 17, 5), "Zebra");
    EXPECT_EQ(run.Text(1, 68, 12), "   1 of    2");
    const std::string title = "Certain items, found by Key Phrase";
    // The title is centred on column 40: its 34 characters start at 40 - 17 = 23.
    EXPECT_EQ(run.Text(1, 40 - static_cast<int>(title.size()) / 2, static_cast<int>(title.size())),
              title);
}

TEST(Search, ThePatternIsTakenExactlyAsTyped) {
    struct Case {
        const char* pattern;
        std::vector<std::int32_t> found;
    };
    // "Mars " misses Marsupials, where a "u" follows, but finds records 2 and 3, where the title
    // ends and padding begins.
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5, 6}}, // Enter at once lists everything in record order
        {"Mars ", {2, 3}},        // the trailing blank counts, the field's padding supplies one
        {" Mars", {3}},           // the leading blank too
        {"mars", {4}},            // case counts
        {"m\x82l", {5}},          // accented letters are typed as their bytes
        {"\x90", {6}},            // and matched byte for byte: É is not é
    };
    for (const Case& c : cases) {
        TestRun run;
        // A hex escape takes in every hex digit after it. These work because "l" is not one;
        // before a letter from a to f the literal would have to be split.
        run.WriteRecords({TitledRecord("Marsupials"), TitledRecord("Mars"),
                          TitledRecord("The Mars"), TitledRecord("marsh"),
                          TitledRecord("Am\x82lie"), TitledRecord("\x90lise")});
        Search(run.machine, 1, c.pattern);
        run.Run();
        EXPECT_EQ(Found(run), c.found) << '"' << c.pattern << '"';
    }
}

TEST(Search, NothingFoundSoundsTheAlarmAndGoesBackToTheMainMenu) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars"), TitledRecord("Venus")});
    Search(run.machine, 1, "Pluto");
    run.machine.Check([&] {
        EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
        EXPECT_TRUE(run.ShowsText(25, 2, "No matches given the above input--     ", 14));
        EXPECT_TRUE(run.ShowsText(25, 41, "Press any key...", 6));
        EXPECT_EQ(run.Text(10, 32, 8), "Find by:") << "the menu, the prompt and the pattern stay";
        EXPECT_EQ(run.Text(20, 2, 25), "Enter the search pattern:");
        EXPECT_EQ(run.Text(22, 4, 5), "Pluto");
        // Checked while the message waits for a key, so the empty result is seen before the main
        // menu returns.
        EXPECT_EQ(run.tapolog->list.ListCount, 0);
    });
    run.machine.Char('q');
    run.Run();
    EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
    EXPECT_EQ(run.Text(20, 2, 25), std::string(25, ' ')) << "drawn from scratch";
    EXPECT_EQ(run.Bg(8, 30), 7);
    // Still one: neither the key that dismisses the message nor the return to the menu sounds it
    // again.
    EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
}

} // namespace
