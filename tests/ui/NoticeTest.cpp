/*
 * Checks the notices on row 25: a message in the caller's pen, then a fixed tail in brown on black
 * right behind it. ShowNotice just draws, while ShowNoticeAndWait also gives the message the focus
 * and takes one key. The drawing is read from pc.screen after the call, but what is visible during
 * the wait has to be checked by a callback in the key script.
 */
#include "platform/test/TestMachine.h"
#include "tests/support/Keys.h"
#include "tests/support/ScreenExpect.h"
#include "ui/Notice.h"
#include "ui/Pc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NoticeTest : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
};

TEST_F(NoticeTest, TheMessageInItsPenThenTheTailInBrownRightBehindIt) {
    struct Case {
        NoticeTail tail;
        const char* text;
    };
    const Case cases[] = {
        {NoticeTail::PressAnyKey, "Press any key..."},
        {NoticeTail::StandBy, "Stand by..."},
        {NoticeTail::PleaseStandBy, "Please stand by..."},
    };
    for (const Case& c : cases) {
        // Fills the row with marks, so that a cell the notice should leave alone still shows one
        // afterwards.
        pc.screen.PrintAt(25, 1, std::string(80, '#'), 7, 0);
        ShowNotice(pc, "Item not found.  ", Pen{Colour::LightRed}, c.tail);
        EXPECT_EQ(ScreenText(pc.screen, 25, 1, 1), "#") << "column 1 is left alone";
        EXPECT_TRUE(ShowsText(pc.screen, 25, 2, "Item not found.  ", 12)) << c.text;
        const std::string tail = c.text;
        // The message has 17 characters and starts in column 2, so the tail starts in 19. "Press
        // any key..." has 16 and ends in 34, which puts the first untouched mark in 35.
        EXPECT_TRUE(ShowsText(pc.screen, 25, 19, tail, 6)) << c.text;
        const int after = 19 + static_cast<int>(tail.size());
        EXPECT_TRUE(ShowsText(pc.screen, 25, after, "#", 7)) << "nothing is cleared behind it";
        EXPECT_EQ(pc.screen.foreground, 6) << "brown on black is left set";
        EXPECT_EQ(pc.screen.background, 0);
    }
    EXPECT_TRUE(machine.sounds.empty()) << "a notice makes no sound of its own";
}

TEST_F(NoticeTest, TheColumnAndABackgroundOfThePenAreTheCallers) {
    ShowNotice(pc, "Printing ", Pen{Blinking(Colour::Yellow), Colour::Blue}, NoticeTail::StandBy,
               40);
    EXPECT_TRUE(ShowsText(pc.screen, 25, 40, "Printing ", 14, 1));
    // Blinking is a part of the attribute separate from the colour, which still compares as 14
    // above.
    EXPECT_TRUE(AttributeBlink(pc.screen.AttributeAt(25, 40)));
    EXPECT_FALSE(AttributeBlink(pc.screen.AttributeAt(25, 49))) << "the tail does not blink";
    EXPECT_TRUE(ShowsText(pc.screen, 25, 49, "Stand by...", 6, 0)) << "the tail on black";
    // Columns 2 to 39 stay blank: a notice placed at 40 does not touch the usual start of the row.
    EXPECT_EQ(ScreenText(pc.screen, 25, 2, 38), std::string(38, ' '));
}

TEST_F(NoticeTest, WaitingShowsTheNoticeInFocusThenTakesOneKeyWithoutAClick) {
    // A value that neither scripted key would produce, so that any write to KeyCode or KeyText
    // shows.
    pc.KeyCode = 'q';
    pc.KeyText.assign(1, 'q'); // not = "q", for a false -Wrestrict of GCC 12
    machine.Check([&] {
        EXPECT_TRUE(ShowsText(machine.Shown(), 25, 12, "Saved. ", 14));
        EXPECT_TRUE(ShowsText(machine.Shown(), 25, 19, "Press any key...", 6));
        EXPECT_EQ(machine.Shown().focusRow, 25);
        EXPECT_EQ(machine.Shown().focusColumn, 12) << "the message has the focus";
    });
    // Two keys, so that the last line can prove that 'z' was left for the next reader.
    machine.Key(Enter).Char('z');
    ShowNoticeAndWait(pc, "Saved. ", Pen{Colour::Yellow}, 12);
    EXPECT_EQ(pc.screen.focusRow, 0) << "the focus goes once the key has come";
    EXPECT_EQ(pc.KeyCode, 'q') << "the key waited for is not the screen's last key";
    EXPECT_EQ(pc.KeyText, "q");
    EXPECT_TRUE(machine.sounds.empty());
    EXPECT_EQ(pc.keyboard.Wait().character, 'z') << "only one key was taken";
}

} // namespace
