/*
 * Feeds scripted keys to the highlight menu on a simulated machine and checks what comes back: the
 * Enter or Esc result, the remembered choice, the pens and focus on the screen, and the help
 * context. ShowsChoice is the shared screen check, used on the final screen by the table of cases
 * and between two keys by callbacks queued in the same script. The script has to be complete
 * before RunHighlightMenu is called, because that call returns only when the menu is left.
 */
#include "platform/test/TestMachine.h"
#include "tests/support/Keys.h"
#include "tests/support/ScreenExpect.h"
#include "ui/HighlightMenu.h"
#include "ui/Pc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Three options down a column, the second without a help topic of its own.
constexpr std::array<MenuItem, 3> ColumnItems{{
    {10, 30, "Alpha", 41},
    {12, 30, "Beta", 0},
    {14, 30, "Gamma", 43},
}};

// The same three along row 25.
constexpr std::array<MenuItem, 3> RowItems{{
    {25, 2, "Alpha", 41},
    {25, 12, "Beta", 0},
    {25, 22, "Gamma", 43},
}};

// Whether the screen shows the option at choice (1-based) highlighted, with the focus on its
// first cell, and every other one as the others are.
testing::AssertionResult ShowsChoice(const TextScreen& screen, std::span<const MenuItem> items,
                                     int choice) {
    // The first option that does not match ends the check, with its number added to the message.
    // The focus is compared on the highlighted option alone, so a choice outside 1 to items.size()
    // would pass if all the options were brown on black.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        // Black on light grey, the others brown on black.
        const bool highlighted = static_cast<int>(i) + 1 == choice;
        testing::AssertionResult shown = ShowsText(screen, item.row, item.column, item.text,
                                                   highlighted ? 0 : 6, highlighted ? 7 : 0);
        if (!shown) return shown << " (option " << i + 1 << ", choice " << choice << ")";
        if (highlighted && (screen.focusRow != item.row || screen.focusColumn != item.column))
            return testing::AssertionFailure()
                   << "the focus is at row " << screen.focusRow << " column " << screen.focusColumn
                   << ", not on option " << choice;
    }
    return testing::AssertionSuccess();
}

// Members are constructed in the order they are declared, so machine has to stay above pc, which
// is built from it. GoogleTest makes a fresh fixture for each test, so helpContext starts at 0
// each time.
struct HighlightMenuTest : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
    int helpContext = 0;
};

// A plain TEST, since each case builds its own machine and Pc. Choices count from 1, and the moves
// go round: from 3, two Spaces give 1 and then 2, and along a row Down, Down, Up from 1 gives 2,
// 3, 2. A remembered 0 followed by Down ends on 2, which shows that the menu began on 1 and not on
// 0.
TEST(HighlightMenu, KeysMoveTheHighlightRoundAndEnterOrEscLeaves) {
    struct Case {
        const char* name;
        MenuLayout layout;
        int choice; // remembered on entry
        std::vector<KeyEvent> keys;
        bool chosen; // Enter rather than Esc
        int after;   // choice on return
    };
    const KeyEvent x = KeyEvent::Char('x');
    const Case cases[] = {
        {"Enter at once", MenuLayout::Column, 2, {Enter}, true, 2},
        {"Esc at once", MenuLayout::Column, 2, {Esc}, false, 2},
        {"Down", MenuLayout::Column, 1, {Down, Enter}, true, 2},
        {"Down wraps to the first", MenuLayout::Column, 3, {Down, Enter}, true, 1},
        {"Space goes forward too", MenuLayout::Column, 3, {Space, Space, Enter}, true, 2},
        {"Up", MenuLayout::Column, 3, {Up, Enter}, true, 2},
        {"Up wraps to the last", MenuLayout::Column, 1, {Up, Enter}, true, 3},
        {"Esc keeps the option last highlighted", MenuLayout::Column, 1, {Down, Esc}, false, 2},
        {"Right and Left do nothing in a column",
         MenuLayout::Column,
         2,
         {Right, Left, Right, Enter},
         true,
         2},
        {"other keys are ignored",
         MenuLayout::Column,
         2,
         {x, Backspace, PgDn, Home, Enter},
         true,
         2},
        {"Right along a row", MenuLayout::Row, 1, {Right, Enter}, true, 2},
        {"Right wraps along a row", MenuLayout::Row, 3, {Right, Enter}, true, 1},
        {"Left wraps along a row", MenuLayout::Row, 1, {Left, Enter}, true, 3},
        {"Down and Up along a row as well", MenuLayout::Row, 1, {Down, Down, Up, Enter}, true, 2},
        {"out of range starts on the first", MenuLayout::Column, 4, {Enter}, true, 1},
        {"none remembered starts on the first", MenuLayout::Column, 0, {Down, Enter}, true, 2},
        {"a negative choice starts on the first", MenuLayout::Column, -1, {Esc}, false, 1},
    };
    for (const Case& c : cases) {
        // New for each case, so that keys left unread or sounds recorded by one case cannot change
        // the result of the next.
        TestMachine machine;
        Pc pc{machine};
        // All keys are queued before the menu starts; each list ends with Enter or Esc, without
        // which the menu would not return.
        for (const KeyEvent& key : c.keys) machine.Key(key);
        // Both arrays have the same type, so this binds a reference to one of them and copies
        // nothing.
        const auto& items = c.layout == MenuLayout::Row ? RowItems : ColumnItems;
        int choice = c.choice, helpContext = 0;
        EXPECT_EQ(RunHighlightMenu(pc, items, choice, helpContext, c.layout), c.chosen) << c.name;
        EXPECT_EQ(choice, c.after) << c.name;
        // Compared with the expected choice rather than the returned one, so a menu that is wrong
        // in the same way on the screen and in its result still fails here.
        EXPECT_TRUE(ShowsChoice(machine.Shown(), items, c.after)) << c.name;
        EXPECT_TRUE(machine.ScriptDone()) << c.name << ": the menu left before its last key";
        // Checks the kind of sound and not how many there were; a case without sounds would pass
        // this loop.
        for (const SoundEntry& sound : machine.sounds)
            EXPECT_EQ(sound.name, SoundName::Click) << c.name << ": only the keys' clicks";
    }
}

// Each Check is queued in front of a key and looks at the shown screen when the script reaches it,
// so a menu that drew its move only after the next read would fail. The highlight goes 1, 2, 3 and
// back to 2, where Enter takes it. The layout argument is left to its default.
TEST_F(HighlightMenuTest, EachMoveIsOnTheScreenBeforeTheNextKeyIsRead) {
    int choice = 1;
    machine.Check([&] { EXPECT_TRUE(ShowsChoice(machine.Shown(), ColumnItems, 1)); }).Key(Down);
    machine.Check([&] { EXPECT_TRUE(ShowsChoice(machine.Shown(), ColumnItems, 2)); }).Key(Down);
    machine.Check([&] { EXPECT_TRUE(ShowsChoice(machine.Shown(), ColumnItems, 3)); }).Key(Up);
    machine.Check([&] { EXPECT_TRUE(ShowsChoice(machine.Shown(), ColumnItems, 2)); }).Key(Enter);
    EXPECT_TRUE(RunHighlightMenu(pc, ColumnItems, choice, helpContext));
    EXPECT_TRUE(machine.ScriptDone());
}

// The highlight starts on Beta, goes to Gamma, wraps to Alpha and comes back to Beta, so the
// context reads 99, 43, 41, 41. Beta's topic of 0 means that the context is not touched.
TEST_F(HighlightMenuTest, TheHelpTopicFollowsTheHighlightAndAnItemWithoutOneLeavesItAsItIs) {
    int choice = 2;
    // No item has topic 99, so finding it later proves that the menu did not write the context.
    helpContext = 99;
    const auto expectTopic = [&](int topic) {
        // The callback runs after this helper has returned, so topic has to be captured by value.
        // helpContext is read when the callback runs, not when it is queued.
        machine.Check([&, topic] { EXPECT_EQ(helpContext, topic); });
    };
    expectTopic(99); // Beta has no topic: the caller's stays
    machine.Key(Down);
    expectTopic(43);
    machine.Key(Down);
    expectTopic(41);
    machine.Key(Down);
    expectTopic(41); // Beta again: Alpha's stays
    machine.Key(Esc);
    EXPECT_FALSE(RunHighlightMenu(pc, ColumnItems, choice, helpContext));
    // Leaving with Esc does not bring back the 99 the caller had set.
    EXPECT_EQ(helpContext, 41);
    EXPECT_TRUE(machine.ScriptDone());
}

TEST_F(HighlightMenuTest, DrawMenuItemWritesOnlyTheItemInItsRolesPen) {
    DrawMenuItem(pc, ColumnItems[0], true);
    EXPECT_TRUE(ShowsText(pc.screen, 10, 30, "Alpha", 0, 7));
    DrawMenuItem(pc, ColumnItems[0], false);
    EXPECT_TRUE(ShowsText(pc.screen, 10, 30, "Alpha", 6, 0));
    // Alpha covers columns 30 to 34, so 29 and 35 are the cells right next to it.
    EXPECT_EQ(ScreenText(pc.screen, 10, 29, 1), " ");
    EXPECT_EQ(ScreenText(pc.screen, 10, 35, 1), " ");
    EXPECT_EQ(pc.screen.AttributeAt(10, 35), MakeAttribute(7, 0)) << "nothing beyond the text";
}

} // namespace
