#include "platform/test/TestMachine.h"
#include "tests/support/Keys.h"
#include "ui/HighlightMenu.h"
#include "ui/MouseKeys.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

KeyEvent ClickAt(int row, int column) {
    return KeyEvent::MouseAt(MouseAction::Click, row, column);
}

// The key a report stands for, without the clicked cell it carries.
std::optional<KeyEvent> KeyOf(const KeyEvent& report, const TextScreen& screen,
                              std::span<const ClickTarget> targets = {}) {
    auto key = MouseKey(report, screen, targets);
    if (key) key->row = key->column = 0;
    return key;
}

// Legends as the screens draw them: the list view's on row 25, the printer's prompt's
// lone cap on row 23, and a highlighted option (in the key cap's pen) and another option
// (in the meaning's pen) above them.
struct MouseKeysTest : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
    void SetUp() override {
        DrawScrollCap(pc, 25, 2, " Scroll   ");
        DrawKeyCap(pc, 25, 14, " F1 ", " Help   ");
        DrawKeyCap(pc, 25, 68, " Esc ", " Return");
        PrintAt(pc.screen, 23, 31, " ENTER ", Role::KeyCap);
        PrintAt(pc.screen, 10, 30, "Alpha", Role::HighlightedOption);
        PrintAt(pc.screen, 12, 30, "Beta", Role::OtherOption);
    }
};

TEST_F(MouseKeysTest, AClickOnALegendKeyIsThatKeyFromItsCapToItsMeaningsLastLetter) {
    struct Case {
        const char* what;
        int row, column;
        std::optional<KeyEvent> key;
    };
    const Case cases[] = {
        {"the cap's first cell", 25, 14, F1},
        {"the cap's name", 25, 16, F1},
        {"the meaning", 25, 19, F1},
        {"the meaning's last letter", 25, 22, F1},
        {"the blanks after the meaning", 25, 23, std::nullopt},
        {"between two keys", 25, 25, std::nullopt},
        {"the scroll cap's up arrow", 25, 2, Up},
        {"the scroll cap's down arrow", 25, 3, Down},
        {"the scroll cap's meaning", 25, 6, std::nullopt},
        {"Esc's cap", 25, 70, Esc},
        {"the screen's last cell", 25, 79, Esc},
        {"a cap without a meaning", 23, 33, Enter},
        {"just past it", 23, 38, std::nullopt},
        {"a highlighted option is no key", 10, 31, std::nullopt},
        {"nor another option", 12, 31, std::nullopt},
        {"the bare screen", 1, 1, std::nullopt},
        {"outside the screen", 26, 14, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyOf(ClickAt(c.row, c.column), pc.screen), c.key);
    }
    // The key keeps the cell it was clicked on; a typed key has none.
    const auto clicked = MouseKey(ClickAt(25, 19), pc.screen, {});
    ASSERT_TRUE(clicked);
    EXPECT_EQ(std::make_pair(int(clicked->row), int(clicked->column)), std::make_pair(25, 19));
}

TEST_F(MouseKeysTest, TheWheelIsUpAndDownWhereTheScrollKeysShowAndNothingElsewhere) {
    const KeyEvent wheelUp = KeyEvent::MouseAt(MouseAction::WheelUp, 8, 40),
                   wheelDown = KeyEvent::MouseAt(MouseAction::WheelDown, 8, 40);
    EXPECT_EQ(KeyOf(wheelUp, pc.screen), Up);
    EXPECT_EQ(KeyOf(wheelDown, pc.screen), Down);
    // The same arrows in another pen are no scroll cap.
    ClearKeyLegend(pc);
    pc.screen.PrintAt(25, 2, "\x18\x19", Colour::Brown, Colour::Black);
    EXPECT_EQ(KeyOf(wheelUp, pc.screen), std::nullopt);
    EXPECT_EQ(KeyOf(wheelDown, pc.screen), std::nullopt);
}

TEST_F(MouseKeysTest, AReadersTargetsComeBeforeTheLegendAndHoldOnlyTheirCells) {
    const std::array<ClickTarget, 1> targets{{{25, 14, 16, KeyEvent::Char('y')}}};
    EXPECT_EQ(KeyOf(ClickAt(25, 14), pc.screen, targets), KeyEvent::Char('y'));
    EXPECT_EQ(KeyOf(ClickAt(25, 16), pc.screen, targets), KeyEvent::Char('y'));
    EXPECT_EQ(KeyOf(ClickAt(25, 17), pc.screen, targets), F1);
    EXPECT_EQ(KeyOf(ClickAt(24, 15), pc.screen, targets), std::nullopt);
}

// Through the keyboard: a click on F1 fires its trap as the key does, and the help it opens
// sees the legend it draws, not the targets of the reader under it.
TEST_F(MouseKeysTest, AClickedTrapKeyFiresItsTrapAndTheHelpSeesNoTargetsUnderIt) {
    std::vector<int> keysSeenByHelp;
    pc.keyboard.InstallF1([&] {
        pc.keyboard.DisarmF1();
        GetKey(pc);
        keysSeenByHelp.push_back(pc.KeyCode);
        pc.keyboard.ArmF1();
    });
    pc.keyboard.ArmF1();
    const std::array<ClickTarget, 1> targets{{{10, 30, 34, KeyEvent::Char('a')}}};
    const ClickTargetsInUse clicks(pc.keyboard, targets);
    machine.Key(ClickAt(25, 15)).Key(ClickAt(10, 30)).Key(Esc).Key(ClickAt(10, 34));
    GetKey(pc);
    EXPECT_EQ(keysSeenByHelp, std::vector<int>{Esc.character});
    EXPECT_EQ(pc.KeyCode, 'a');
    EXPECT_EQ(std::make_pair(pc.KeyRow, pc.KeyColumn), std::make_pair(10, 34));
    // With the trap off, the click is the key F1 itself.
    pc.keyboard.DisarmF1();
    machine.Key(ClickAt(25, 20));
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, Scan::F1);
    // A typed key names no cell.
    machine.Key(Enter);
    GetKey(pc);
    EXPECT_EQ(std::make_pair(pc.KeyRow, pc.KeyColumn), std::make_pair(0, 0));
}

constexpr std::array<MenuItem, 3> Options{{
    {10, 30, "Alpha", 41},
    {12, 30, "Beta", 0},
    {14, 30, "Gamma", 43},
}};

// A click on an option highlights it and chooses it; a click beside the options is nothing
// at all (no key, no sound).
TEST(MouseOnAMenu, AClickOnAnOptionHighlightsAndChoosesIt) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        int choice; // on return, after Enter
        int clicks; // the keys' sounds
    };
    const Case cases[] = {
        {"the third option", {ClickAt(14, 30)}, 3, 1},
        {"its last letter", {ClickAt(14, 34)}, 3, 1},
        {"the remembered option", {ClickAt(12, 31)}, 2, 1},
        {"past an option's end", {ClickAt(14, 35), Enter}, 2, 1},
        {"between the options", {ClickAt(11, 31), Enter}, 2, 1},
        {"after a move", {Down, ClickAt(10, 30)}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine machine;
        Pc pc{machine};
        for (const KeyEvent& event : c.events) machine.Key(event);
        int choice = 2, helpContext = 0;
        EXPECT_TRUE(RunHighlightMenu(pc, Options, choice, helpContext));
        EXPECT_EQ(choice, c.choice);
        EXPECT_TRUE(machine.ScriptDone());
        for (int i = 1; i <= 3; ++i) {
            const MenuItem& option = Options[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(AttributeBackground(pc.screen.AttributeAt(option.row, option.column)),
                      i == c.choice ? Colour::LightGrey : Colour::Black)
                << "option " << i;
        }
        EXPECT_EQ(machine.sounds.size(), static_cast<std::size_t>(c.clicks));
        EXPECT_EQ(helpContext, c.choice == 2 ? 0 : Options[c.choice - 1].helpTopic);
    }
}

// The answers' letters of a yes/no question answer it; the question's other cells are
// nothing. A question without "y/n" on its row takes keys alone.
TEST(MouseOnAQuestion, AClickOnYOrNAnswersIt) {
    struct Case {
        const char* what;
        const char* question;
        std::vector<KeyEvent> events;
        bool answer;
    };
    const Case cases[] = {
        {"y", "Are you sure?   y/n", {ClickAt(15, 46)}, true},
        {"n", "Are you sure?   y/n", {ClickAt(15, 48)}, false},
        {"capitals", "Delete it?   Y/N", {ClickAt(15, 45)}, false},
        {"the slash, then y typed",
         "Are you sure?   y/n",
         {ClickAt(15, 47), KeyEvent::Char('y')},
         true},
        {"the question's text",
         "Are you sure?   y/n",
         {ClickAt(15, 30), KeyEvent::Char('n')},
         false},
        {"a y of the question", "Say yes?", {ClickAt(15, 34), KeyEvent::Char('n')}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine machine;
        Pc pc{machine};
        pc.screen.PrintAt(15, 30, c.question, Colour::Yellow, Colour::Black);
        for (const KeyEvent& event : c.events) machine.Key(event);
        EXPECT_EQ(ReadYesNo(pc, 15, 30), c.answer);
        EXPECT_TRUE(machine.ScriptDone());
    }
}

} // namespace
