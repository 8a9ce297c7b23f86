/*
 * Checks the helpers that work on a Pc: boxes, the screen frame, the key legend, key reading,
 * sounds, saving the screen and clearing the locks. Each test calls a helper and then reads the
 * cells of pc.screen, or what the test machine recorded, such as sounds, slept ticks and lock
 * states. Colours and cursor stay set on the screen after a call, so several tests also check what
 * a helper leaves behind for the next print.
 */
#include "platform/test/TestMachine.h"
#include "tests/support/TestRun.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

namespace {

struct ToolkitTest : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
    // Reads the screen being drawn on, which need not have been shown yet; rows and columns count
    // from 1.
    std::string Text(int row, int column, int length) {
        return ScreenText(pc.screen, row, column, length);
    }
};

TEST_F(ToolkitTest, DrawBoxFillsFramesAndLeavesItsColours) {
    // These five characters cover columns 12 to 16 of row 5, four inside the box and one under its
    // right edge, so the box has to overwrite them all.
    pc.screen.PrintAt(5, 12, "xxxxx", 7, 0);
    DrawBox(pc, 4, 10, 7, 16, Colour::Green, Colour::Blue);
    const std::string top = "\xC9\xCD\xCD\xCD\xCD\xCD\xBB";
    const std::string middle = "\xBA     \xBA";
    const std::string bottom = "\xC8\xCD\xCD\xCD\xCD\xCD\xBC";
    EXPECT_EQ(Text(4, 10, 7), top);
    EXPECT_EQ(Text(5, 10, 7), middle) << "the inside is blanked";
    EXPECT_EQ(Text(6, 10, 7), middle);
    EXPECT_EQ(Text(7, 10, 7), bottom);
    for (int row = 4; row <= 7; ++row)
        for (int column = 10; column <= 16; ++column)
            EXPECT_EQ(pc.screen.AttributeAt(row, column), MakeAttribute(2, 1))
                << row << "," << column;
    EXPECT_EQ(pc.screen.CharAt(5, 17), ' ') << "nothing outside the box";
    EXPECT_EQ(pc.screen.foreground, 2);
    EXPECT_EQ(pc.screen.background, 1);
}

TEST_F(ToolkitTest, DrawScreenFrameCentresTheTitleHalfAColumnLeft) {
    // The title starts at column 40 less half its length, rounded down: 9 characters give 40 - 4 =
    // 36, 10 give 35, 24 give 28, and one or none give 40.
    const std::pair<const char*, int> cases[] = {{"Main Menu", 36},
                                                 {"Title Page", 35},
                                                 {"Add an Item to Inventory", 28},
                                                 {"X", 40},
                                                 {"", 40}};
    machine.clock = DateTime{2026, 12, 3, 23, 59};
    for (const auto& [title, column] : cases) {
        // Set again for each title, since the frame leaves 11 on 0. The check at row 12 then shows
        // that clearing keeps the foreground 9 and drops the background 3.
        pc.screen.SetColours(9, 3);
        DrawScreenFrame(pc, title, Colour::LightCyan);
        const std::string text = title;
        EXPECT_EQ(Text(1, column, static_cast<int>(text.size())), text);
        // An empty title writes no cell whose colour could be checked.
        if (!text.empty()) {
            EXPECT_EQ(pc.screen.AttributeAt(1, column), MakeAttribute(14, 0));
        }
        EXPECT_EQ(Text(1, 72, 8), "12-03-26");
        EXPECT_EQ(Text(1, 2, 13), "Tapolog v2.3b");
        EXPECT_EQ(Text(2, 2, 78), std::string(78, '\xCD'));
        EXPECT_EQ(Text(24, 2, 78), std::string(78, '\xCD'));
        // The title is yellow whatever colour is passed; the passed colour goes to the rules,
        // which run from column 2 to 79.
        EXPECT_EQ(pc.screen.AttributeAt(24, 79), MakeAttribute(11, 0));
        EXPECT_EQ(pc.screen.CharAt(2, 1), ' ');
        EXPECT_EQ(pc.screen.CharAt(2, 80), ' ');
        EXPECT_EQ(pc.screen.foreground, 11);
        EXPECT_EQ(pc.screen.background, 0);
        EXPECT_EQ(pc.screen.AttributeAt(12, 40), MakeAttribute(9, 0))
            << "cleared on black, foreground kept";
    }
}

TEST_F(ToolkitTest, ClearKeyLegendLeavesTheEndColumns) {
    pc.screen.PrintAt(25, 1, std::string(80, '#'), 3, 4);
    ClearKeyLegend(pc);
    EXPECT_EQ(Text(25, 1, 80), "#" + std::string(78, ' ') + "#");
    // The blanks keep the foreground 3 that was set and take a black background, while column 80
    // still has its old 4.
    EXPECT_EQ(pc.screen.AttributeAt(25, 40), MakeAttribute(3, 0));
    EXPECT_EQ(pc.screen.AttributeAt(25, 80), MakeAttribute(3, 4));
    EXPECT_EQ(pc.screen.background, 0);
}

// Letters are lower-cased, the accented capitals of code page 437 included: 128 becomes 135, while
// 130 is lower case already and stays. An extended key gives its scan code as it is, so F2 and '<'
// both give 60, and extended 121 cannot be told from 'y'.
TEST_F(ToolkitTest, GetKeyGivesScanCodesAndLowerCasedCharacters) {
    struct Case {
        KeyEvent key;
        int code;
    };
    const Case cases[] = {
        {KeyEvent::Char('A'), 'a'},      {KeyEvent::Char('Z'), 'z'},
        {KeyEvent::Char('y'), 'y'},      {KeyEvent::Char('<'), 60},
        {KeyEvent::Char('>'), 62},       {KeyEvent::Char(13), 13},
        {KeyEvent::Char(128), 135},      {KeyEvent::Char(154), 129},
        {KeyEvent::Char(144), 130},      {KeyEvent::Char(142), 132},
        {KeyEvent::Char(143), 134},      {KeyEvent::Char(165), 164},
        {KeyEvent::Char(153), 148},      {KeyEvent::Char(130), 130},
        {KeyEvent::Char(200), 200},      {KeyEvent::Ext(Scan::F2), 60},
        {KeyEvent::Ext(Scan::Down), 80}, {KeyEvent::Ext(32), 32},
        {KeyEvent::Ext(121), 'y'},       {KeyEvent::Ext(110), 'n'},
        {KeyEvent::Ext(Scan::Del), 83},
    };
    // Queued one by one, not as a batch, because GetKey throws away keys that arrive together with
    // the one it returns.
    for (const Case& c : cases) machine.Key(c.key);
    for (const Case& c : cases) {
        GetKey(pc);
        EXPECT_EQ(pc.KeyCode, c.code) << int(c.key.character) << "/" << int(c.key.scan);
        EXPECT_EQ(pc.KeyText, std::string(1, static_cast<char>(c.code)));
    }
    // One click for each key read. ASSERT stops the test here if the count is wrong, before
    // sounds[0] is used.
    ASSERT_EQ(machine.sounds.size(), std::size(cases));
    EXPECT_EQ(machine.sounds[0].name, SoundName::Click);
    EXPECT_EQ(machine.sounds[0].tones, (std::vector<Tone>{{4000, 0.01}}));
}

// Of the five keys, 'x' and 'b' are discarded, 'a' and 'c' are returned by GetKey, and 'd' goes to
// WaitAnyKey, which leaves 'c' as the last key.
TEST_F(ToolkitTest, GetKeyDiscardsTypeAheadAndWaitAnyKeyKeepsTheLastKey) {
    machine.KeysWhileBusy({KeyEvent::Char('x')});             // typed before the call: lost
    machine.Keys({KeyEvent::Char('a'), KeyEvent::Char('b')}); // 'b' arrives with 'a': lost too
    machine.Char('c');
    machine.Char('d');
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'a');
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'c');
    WaitAnyKey(pc);
    EXPECT_EQ(pc.KeyCode, 'c');
    EXPECT_EQ(pc.KeyText, "c");
    EXPECT_EQ(machine.CountSounds(SoundName::Click), 2) << "WaitAnyKey makes no click";
    EXPECT_TRUE(machine.ScriptDone());
}

TEST_F(ToolkitTest, SoundsPlayTheirTones) {
    ErrorBeep(pc);
    AlarmSound(pc);
    Beep(pc, 2);
    // One sound each from ErrorBeep and AlarmSound, the latter with three tones, and two from
    // Beep.
    ASSERT_EQ(machine.sounds.size(), 4u);
    EXPECT_EQ(machine.sounds[0].tones, (std::vector<Tone>{{400, 0.2}}));
    EXPECT_EQ(machine.sounds[1].tones, (std::vector<Tone>{{150, 1}, {32000, 2}, {110, 4}}));
    EXPECT_EQ(machine.sounds[2].tones, (std::vector<Tone>{{800, 4.5}}));
    EXPECT_EQ(machine.sounds[3].name, SoundName::Beep);
    // A beep's tone takes 4.5 ticks, so 3.5 remain to be slept to make up the 8.
    EXPECT_DOUBLE_EQ(machine.sleptTicks, 2 * 3.5) << "each beep lasts 8 ticks from its start";
}

TEST_F(ToolkitTest, AWarningSoundsWithWhatItWarnsAboutOnTheScreen) {
    // Nothing here shows the screen between the print and the warning, so the warning has to do
    // that itself. The plus turns the lambda into a plain function pointer, the type the two
    // functions have.
    for (void (*warn)(Pc&) : {ErrorBeep, AlarmSound, +[](Pc& p) { Beep(p, 1); }}) {
        pc.screen.PrintAt(25, 2, "Are you sure?");
        warn(pc);
        EXPECT_EQ(ScreenText(machine.Shown(), 25, 2, 13), "Are you sure?");
        pc.screen.Clear();
    }
}

TEST_F(ToolkitTest, RestoreScreenGivesBackAllTwoThousandCells) {
    // 7919 is odd, so the products stay different from each other when cut to 16 bits; a cell
    // restored to the wrong place would be noticed.
    for (int i = 0; i < ScreenCells; ++i) pc.screen.cells[i] = static_cast<std::uint16_t>(i * 7919);
    const ScreenCellArray before = pc.screen.cells;
    pc.screen.SetColours(4, 2);
    pc.screen.Locate(3, 3);
    SaveScreen(pc);
    DrawBox(pc, 1, 1, 25, 79, Colour::White, Colour::LightGrey);
    ClearKeyLegend(pc);
    // The box ends at column 79, so this changes a cell in column 80 as well.
    pc.screen.PrintAt(25, 80, "z");
    RestoreScreen(pc);
    EXPECT_EQ(pc.screen.cells, before);
    // The last PrintAt left the cursor in row 25; restoring brings back cells but not the row 3
    // set before saving.
    EXPECT_EQ(pc.screen.cursorRow, 25) << "the cursor is the caller's business";
}

TEST_F(ToolkitTest, ClearShiftLocksSwitchesEveryLockOff) {
    machine.locks = LockState{true, true};
    ClearShiftLocks(pc);
    EXPECT_EQ(machine.locks, LockState{});
}

} // namespace
