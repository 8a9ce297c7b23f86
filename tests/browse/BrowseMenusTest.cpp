/*
 * Drives the browsing menus with scripted keys and compares the drawn text, colours and box
 * corners, and the choices kept in the list state, with fixed expectations. A test writes its
 * records first, then queues keys and checks on the run's machine, and only then calls Run, which
 * plays the script in order. A queued check therefore sees the screen as it stands between two
 * keys, while expectations after Run see the screen the script ended on. Rows and columns count
 * from 1, and so do the options.
 */
#include "tests/browse/BrowseScript.h"

#include "catalogue/MatchList.h"
#include "catalogue/SortedList.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

std::vector<InventoryRecord> ThreeTitles() {
    return {TitledRecord("Gamma"), TitledRecord("Alpha"), TitledRecord("Beta")};
}

// Highlighted: black on light grey over the whole text; the others brown on black.
testing::AssertionResult ShowsOption(const TestRun& run, int row, const std::string& text,
                                     bool highlighted) {
    // Passing false is a check too: the text must stand there in the plain colours, so a missing
    // option fails as surely as a highlighted one.
    return highlighted ? run.ShowsText(row, 32, text, 0, 7) : run.ShowsText(row, 32, text, 6, 0);
}

TEST(ScopeMenu, IsDrawnOverTheMainMenu) {
    TestRun run;
    run.WriteRecords(ThreeTitles());
    ToScopeMenu(run.machine);
    run.Run();

    EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
    EXPECT_EQ(run.Text(8, 30, 21), "See current inventory");
    EXPECT_EQ(run.Fg(8, 30), 6);
    EXPECT_EQ(run.Bg(8, 30), 0) << "the main menu's highlight is repainted as a heading";
    // Two boxes are nested here: the main menu's runs from row 6, column 28 to row 16, column 52,
    // and the scope menu's from row 9, column 30 to row 15, column 50.
    EXPECT_EQ(run.Shown().CharAt(6, 28), 201) << "the main menu's box stays around it";
    EXPECT_EQ(run.Shown().CharAt(16, 52), 188);
    EXPECT_EQ(run.Shown().CharAt(9, 30), 201);
    EXPECT_EQ(run.Shown().CharAt(15, 50), 188);
    EXPECT_EQ(run.Fg(9, 30), 2);
    // Row 12 lies between the two options; columns 31 to 49 are the 19 inside the box's sides at
    // 30 and 50.
    EXPECT_EQ(run.Text(12, 31, 19), std::string(19, ' ')) << "the box is filled";
    EXPECT_EQ(run.Text(25, 2, 9), " F1  Help");
    EXPECT_EQ(run.Text(25, 65, 15), " Esc  Main Menu");
    EXPECT_EQ(run.Bg(25, 65), 7);
    EXPECT_EQ(run.Fg(25, 70), 6);
    EXPECT_TRUE(ShowsOption(run, 11, "All items", true));
    EXPECT_TRUE(ShowsOption(run, 13, "Certain items", false));
}

TEST(ScopeMenu, UpDownAndSpaceEachMoveToTheOtherOption) {
    // With two options, Up from the first wraps to the second, so it ends where Down does. Alt+D
    // has the same code as a space, 32, and is expected to move the highlight likewise.
    const KeyEvent keys[] = {Down, Up, KeyEvent::Char(' '), KeyEvent::Ext(32) /* Alt+D */};
    for (const KeyEvent& key : keys) {
        TestRun run;
        run.WriteRecords(ThreeTitles());
        ToScopeMenu(run.machine);
        run.machine.Key(key).Char('x'); // x: any other key changes nothing
        run.Run();
        EXPECT_TRUE(ShowsOption(run, 11, "All items", false));
        EXPECT_TRUE(ShowsOption(run, 13, "Certain items", true));
    }
}

TEST(ScopeMenu, EscRedrawsTheMainMenuAndTheHighlightIsRemembered) {
    TestRun run;
    run.WriteRecords(ThreeTitles());
    ToScopeMenu(run.machine);
    run.machine.Key(Down).Key(Esc);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
        EXPECT_EQ(run.Text(8, 30, 21), "See current inventory");
        EXPECT_EQ(run.Bg(8, 30), 7) << "back on \"See current inventory\"";
        // "All items" stood here while the scope menu was open.
        EXPECT_EQ(run.Text(11, 32, 9), std::string(9, ' ')) << "drawn from scratch";
        EXPECT_EQ(run.Text(25, 65, 5), "     ");
    });
    // Reopens the scope menu, which must come up on the option left by Esc, though it was never
    // taken with Enter.
    run.machine.Key(Enter);
    run.Run();
    EXPECT_TRUE(ShowsOption(run, 13, "Certain items", true));
    EXPECT_EQ(run.tapolog->list.ScopeChoice, 2);
}

TEST(ScopeMenu, EnterCreatesTheListWithRoomForEveryItem) {
    struct Case {
        int option;
        std::string title;
        int listCount;
    };
    for (const Case& c : {Case{1, "All items", 3}, Case{2, "Certain items", 0}}) {
        TestRun run;
        run.WriteRecords(ThreeTitles());
        ToScopeMenu(run.machine);
        Choose(run.machine, c.option);
        run.Run(); // ends in the next menu
        const ListState& list = run.tapolog->list;
        EXPECT_EQ(list.ListTitle, c.title);
        EXPECT_EQ(list.ListCount, c.listCount);
        // ItemList is sized for the whole file even when nothing is listed yet; ListCount tells
        // how many entries are in use, 0 for "Certain items" before a search.
        EXPECT_EQ(list.ItemList.size(), 3u);
        EXPECT_EQ(list.SortKeys.count, 3);
    }
}

TEST(SortMenu, LayoutWrapAndTitle) {
    TestRun run;
    run.WriteRecords(ThreeTitles());
    ToScopeMenu(run.machine);
    run.machine.Key(Enter);
    run.machine.Check([&] {
        // The trailing blanks matter: the heading replaces "See current inventory", 21 characters
        // long, whose tail would otherwise remain.
        EXPECT_EQ(run.Text(8, 30, 21), "All items            ");
        EXPECT_EQ(run.Text(10, 32, 8), "Sort by:");
        EXPECT_EQ(run.Fg(10, 32), 3);
        EXPECT_EQ(run.Shown().CharAt(16, 50), 188);
        EXPECT_EQ(run.Text(11, 31, 19), std::string(19, ' ')) << "covers the scope menu";
        EXPECT_EQ(run.Text(13, 32, 13), "Episode Title");
        EXPECT_TRUE(ShowsOption(run, 12, "Show Title", true));
        EXPECT_EQ(run.Text(25, 65, 15), " Esc  Main Menu");
    });
    run.machine.Key(Up); // before 1 comes 4
    run.machine.Check([&] { EXPECT_TRUE(ShowsOption(run, 15, "Tape Label/#", true)); });
    run.machine.Char(' '); // after 4 comes 1
    run.machine.Check([&] { EXPECT_TRUE(ShowsOption(run, 12, "Show Title", true)); });
    run.machine.Key(Down).Key(Down).Key(Enter);
    run.Run();
    EXPECT_EQ(run.tapolog->list.ListTitle, "All items, sorted by Starring");
    // The title is 29 characters long and centred: 40 - 14 puts its start at column 26.
    EXPECT_EQ(run.Text(1, 40 - 29 / 2, 29), "All items, sorted by Starring");
}

TEST(SortMenu, RemembersTheHighlightAfterEnterAndAfterEsc) {
    TestRun run;
    run.WriteRecords(ThreeTitles());
    ToSortedList(run.machine, 2); // Episode Title, into the list view
    run.machine.Key(Esc);         // back to the main menu
    // The first Enter opens the scope menu, the second takes the remembered "All items" and so
    // reaches the sort menu.
    run.machine.Key(Enter).Key(Enter);
    run.machine.Check([&] { EXPECT_TRUE(ShowsOption(run, 13, "Episode Title", true)); });
    // Moves from option 2 to 3 and leaves without taking it; the highlight alone must be
    // remembered.
    run.machine.Key(Down).Key(Esc);
    run.machine.Key(Enter).Key(Enter);
    run.Run();
    EXPECT_TRUE(ShowsOption(run, 14, "Starring", true));
    EXPECT_TRUE(ShowsOption(run, 13, "Episode Title", false));
    EXPECT_EQ(run.tapolog->list.SortFieldChoice, 3);
}

TEST(FindMenu, LayoutWrapAndRememberedHighlight) {
    TestRun run;
    run.WriteRecords(ThreeTitles());
    ToScopeMenu(run.machine);
    Choose(run.machine, 2);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(8, 30, 21), "Certain items        ");
        EXPECT_EQ(run.Text(10, 32, 8), "Find by:");
        EXPECT_EQ(run.Fg(10, 32), 3);
        EXPECT_EQ(run.Shown().CharAt(19, 50), 188);
        EXPECT_TRUE(ShowsOption(run, 12, "Show Title", true));
        const char* others[] = {"Episode Title", "(c) Date/Year", "Starring",
                                "Tape Label/#",  "Key Phrase",    "Comment"};
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(ShowsOption(run, 13 + i, others[i], false));
    });
    run.machine.Key(Up); // before 1 comes 7
    run.machine.Check([&] { EXPECT_TRUE(ShowsOption(run, 18, "Comment", true)); });
    run.machine.Key(Down); // after 7 comes 1
    run.machine.Check([&] { EXPECT_TRUE(ShowsOption(run, 12, "Show Title", true)); });
    // Three moves from option 1 lead to option 4, on row 15.
    run.machine.Key(Down).Char(' ').Key(Down).Key(Esc); // on Starring, then Esc
    run.machine.Check([&] { EXPECT_EQ(run.Text(1, 36, 9), "Main Menu"); });
    run.machine.Key(Enter).Key(Enter); // "Certain items" is remembered as well
    run.Run();
    EXPECT_TRUE(ShowsOption(run, 15, "Starring", true));
    EXPECT_EQ(run.tapolog->list.FindFieldChoice, 4);
}

// Each field menu's box holds all its options, however many the field table offers: the
// sides run beside every option and the bottom edge lies on the row after the last.
TEST(FieldMenus, TheBoxEndsBelowTheLastOption) {
    struct Case {
        int scope;
        std::span<const ListField> fields;
    };
    // The expected rows come from the program's own field tables, so a field added there lengthens
    // the box this test asks for.
    for (const Case& c : {Case{1, SortListFields}, Case{2, MatchListFields}}) {
        TestRun run;
        run.WriteRecords(ThreeTitles());
        ToScopeMenu(run.machine);
        Choose(run.machine, c.scope);
        run.machine.Check([&] {
            int row = 12;
            for (const ListField& field : c.fields) {
                EXPECT_TRUE(ShowsOption(run, row, field.name, row == 12)) << field.name;
                EXPECT_EQ(run.Shown().CharAt(row, 30), 186) << field.name;
                EXPECT_EQ(run.Shown().CharAt(row, 50), 186) << field.name;
                ++row;
            }
            // The loop leaves row just past the last option: four sort fields on rows 12 to 15
            // give 16, seven find fields give 19.
            EXPECT_EQ(run.Shown().CharAt(row, 30), 200) << "scope " << c.scope;
            EXPECT_EQ(run.Shown().CharAt(row, 50), 188) << "scope " << c.scope;
        });
        run.machine.Key(Esc);
        run.Run();
    }
}

} // namespace
