/*
 * Plays scripted keys against a small inventory and checks the sorted list the program ends up
 * with: its title, its item order and what stands on the screen. Each test writes its records
 * first, then queues keys on the machine, and Run carries the script out, so expectations after
 * Run see the final state. Expectations that must hold halfway are queued between the keys with
 * Check. The last two tests look at the sorting pass itself, using an F1 handler to catch the
 * screen while the busy message is still on it.
 */
#include "catalogue/SortedList.h"
#include "tests/browse/BrowseScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SortedList, EachOptionSortsByItsOwnFieldAtFullWidth) {
    // Every field orders the three records differently.
    const std::vector<InventoryRecord> records{
        MakeRecord({{Field::ShowTitle, "B"},
                    {Field::EpisodeTitle, "C"},
                    {Field::Starring, "A"},
                    {Field::TapeLabel, "B"},
                    {Field::DateYear, "A"}}),
        MakeRecord({{Field::ShowTitle, "A"},
                    {Field::EpisodeTitle, "B"},
                    {Field::Starring, "C"},
                    {Field::TapeLabel, "C"},
                    {Field::DateYear, "B"}}),
        MakeRecord({{Field::ShowTitle, "C"},
                    {Field::EpisodeTitle, "A"},
                    {Field::Starring, "B"},
                    {Field::TapeLabel, "A"},
                    {Field::DateYear, "C"}}),
    };
    // Options count from 1, and order holds record numbers, also from 1, in the order the list
    // must give them. Option 2 sorts the episode titles C, B, A and so expects 3, 2, 1. Sorting by
    // DateYear would give 1, 2, 3, which no option expects, so a list left in stored order fails.
    struct Case {
        int option;
        const char* title;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {1, "All items, sorted by Show Title", {2, 1, 3}},
        {2, "All items, sorted by Episode Title", {3, 2, 1}},
        {3, "All items, sorted by Starring", {1, 3, 2}},
        {4, "All items, sorted by Tape Label/#", {3, 1, 2}},
    };
    for (const Case& c : cases) {
        TestRun run;
        run.WriteRecords(records);
        ToSortedList(run.machine, c.option);
        run.Run();
        const ListState& list = run.tapolog->list;
        EXPECT_EQ(list.ListTitle, c.title);
        EXPECT_EQ(list.ListCount, 3);
        EXPECT_EQ(list.ItemList, c.order) << c.title;
        // The shell builds the same list, under the same title, from the same table.
        const ListField& listField = SortListFields[static_cast<std::size_t>(c.option - 1)];
        EXPECT_EQ(SortedListTitle(listField), c.title);
        EXPECT_EQ(SortedItemList(run.tapolog->inventory, listField.field), c.order);
        EXPECT_EQ(list.ListPosition, 1);
        // The screen shows the show title of the first item whatever field was sorted on. For
        // option 3 the first item is record 1, so "B" is expected, not its Starring value "A".
        EXPECT_EQ(run.Text(4, 17, 1), list.RecordAt(1) == 1   ? "B"
                                      : list.RecordAt(1) == 2 ? "A"
                                                              : "C");
    }
}

// With four items the first gap is 2. Position 2 (Zebra) changes places with position 4 (Mars),
// which gives 1, 4, 3, 2, and the pass with gap 1 finds nothing to move. A stable sort would give
// 1, 3, 4, 2 and fail here.
TEST(SortedList, EqualTitlesComeOutAsTheShellSortLeavesThem) {
    TestRun run;
    run.WriteRecords(
        {TitledRecord("Mars"), TitledRecord("Zebra"), TitledRecord("Mars"), TitledRecord("Mars")});
    ToSortedList(run.machine);
    run.Run();
    EXPECT_EQ(run.tapolog->list.ItemList, (std::vector<std::int32_t>{1, 4, 3, 2}));
}

TEST(SortedList, OneItemGivesAListOfOne) {
    TestRun run;
    run.WriteRecords({TitledRecord("Solo")});
    ToSortedList(run.machine);
    run.Run();
    EXPECT_EQ(run.tapolog->list.ItemList, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(run.Text(1, 68, 12), "   1 of    1");
}

// F1 pressed (twice) during the pass is held back and opens the help once afterwards,
// before the list is drawn; afterwards F1 is armed again.
TEST(SortedList, HeldF1OpensTheHelpOnceAfterThePass) {
    struct Case {
        const char* name;
        void (*keys)(TestMachine&);
        const char* busyText;
    };
    // The empty pattern finds all 600 items, so both cases end in a list of the same length and
    // share the checks below.
    const Case cases[] = {
        {"sort", [](TestMachine& m) { ToSortedList(m); }, "Sorting... "},
        {"search", [](TestMachine& m) { Search(m, 1, ""); }, "Searching..."},
    };
    for (const Case& c : cases) {
        TestRun run;
        std::vector<InventoryRecord> records;
        for (int i = 0; i < 600; ++i)
            records.push_back(TitledRecord("Item " + std::to_string(600 - i)));
        run.WriteRecords(records);
        HelpCounter help;
        help.InstallAtTitlePage(run);
        c.keys(run.machine);
        run.machine.KeysWhileBusy({F1, F1});
        // Queued before the last F1, so it sees the one call made for the two held keys. Moved
        // after Run it would count two.
        run.machine.Check([&] {
            EXPECT_EQ(help.calls, 1) << c.name;
            // The message starts in the second column, hence the substr from 1.
            EXPECT_EQ(help.legendAtHelp.substr(1, std::string(c.busyText).size()), c.busyText)
                << c.name << ": the help opened before the list was drawn";
            EXPECT_EQ(run.Text(1, 68, 12), "   1 of  600");
        });
        run.machine.Key(F1);
        run.Run();
        EXPECT_EQ(help.calls, 2) << c.name << ": F1 is armed again in the list view";
    }
}

TEST(SortedList, SortingMessageBlinksInYellow) {
    TestRun run;
    run.WriteRecords({TitledRecord("B"), TitledRecord("A")});
    TextScreen atHelp;
    // The handler copies the whole screen at the moment the held F1 is served, because the list
    // view has replaced the message by the time Run returns.
    run.machine.Check(
        [&] { run.tapolog->keyboard.InstallF1([&] { atHelp = run.tapolog->screen; }); });
    ToSortedList(run.machine);
    run.machine.KeysWhileBusy({F1});
    run.Run();
    EXPECT_EQ(ScreenText(atHelp, 25, 1, 80), std::string(" Sorting... ") + std::string(68, ' '));
    // Column 2 holds the first letter of the message, column 1 being blank. Foreground 14 on
    // background 0 is yellow on black.
    const std::uint8_t attribute = atHelp.AttributeAt(25, 2);
    EXPECT_EQ(AttributeForeground(attribute), 14);
    EXPECT_TRUE(AttributeBlink(attribute));
    EXPECT_EQ(AttributeBackground(attribute), 0);
}

} // namespace
