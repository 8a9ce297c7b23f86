/*
 * Checks how PC text attributes become terminal styles at three colour depths, and how the
 * cursor's shape is requested from different terminals. Each style test builds an attribute with
 * MakeAttribute and reads the fields of the CellStyle that StyleForAttribute returns for it.
 */
#include "platform/TextScreen.h"
#include "platform/terminal/CellStyle.h"
#include "platform/terminal/CursorShape.h"

#include <gtest/gtest.h>

namespace {

// The two palettes have their red and blue bits swapped: 6 (110) becomes 3 (011), 12 (1100)
// becomes 9 (1001) and the blue background 1 becomes 4.
TEST(CellStyle, ColoursFollowThePcOrderOnTheTerminalPalette) {
    // Brown (6) is the terminal's yellow (3), light red (12) its bright red (9).
    const CellStyle legend = StyleForAttribute(MakeAttribute(6, 0), ColourDepth::Sixteen);
    EXPECT_EQ(legend.foreground, 3);
    EXPECT_EQ(legend.background, 0);
    const CellStyle message = StyleForAttribute(MakeAttribute(12, 1), ColourDepth::Sixteen);
    EXPECT_EQ(message.foreground, 9);
    EXPECT_EQ(message.background, 4);
    // With sixteen colours the brightness is already in the colour number, so bold stays off.
    EXPECT_FALSE(message.bold);
}

TEST(CellStyle, EightColourTerminalsShowBrightColoursBold) {
    // 13 is 8 + 5: magenta (101) reads the same with red and blue swapped, and the brightness bit
    // turns into bold.
    const CellStyle title = StyleForAttribute(MakeAttribute(13, 0), ColourDepth::Eight);
    EXPECT_EQ(title.foreground, 5);
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(StyleForAttribute(MakeAttribute(5, 0), ColourDepth::Eight).bold);
}

TEST(CellStyle, BlinkingForegroundBlinksAtEveryDepth) {
    for (ColourDepth depth : {ColourDepth::Mono, ColourDepth::Eight, ColourDepth::Sixteen}) {
        // Adding 16 to a foreground colour makes it blink.
        EXPECT_TRUE(StyleForAttribute(MakeAttribute(16 + 14, 0), depth).blink);
        EXPECT_FALSE(StyleForAttribute(MakeAttribute(14, 0), depth).blink);
    }
}

TEST(CellStyle, MonochromeShowsTheAdaptersFiveLooks) {
    struct Case {
        int foreground, background;
        bool bold, reverse, underline, blank;
    };
    const Case cases[] = {
        {6, 0, false, false, false, false}, // brown legend text: normal
        {12, 0, true, false, false, false}, // light red message: bright
        {0, 7, false, true, false, false},  // highlighted menu item: reverse
        {1, 0, false, false, true, false},  // blue: underlined
        {9, 0, true, false, true, false},   // light blue: bright underlined
        {0, 0, false, false, false, true},  // black on black: invisible
        {14, 1, true, false, false, false}, // a coloured background is not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
        const CellStyle style =
            StyleForAttribute(MakeAttribute(c.foreground, c.background), ColourDepth::Mono);
        // No colour is passed on, so the flags alone carry the look.
        EXPECT_EQ(style.foreground, -1);
        EXPECT_EQ(style.background, -1);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.reverse, c.reverse);
        EXPECT_EQ(style.underline, c.underline);
        EXPECT_EQ(style.blank, c.blank);
    }
}

TEST(CursorShape, TerminalsGetTheControlTheyUnderstand) {
    EXPECT_EQ(DetectCursorShapeControl("xterm-256color", true), CursorShapeControl::Decscusr);
    EXPECT_EQ(DetectCursorShapeControl("tmux-256color", false), CursorShapeControl::Decscusr);
    EXPECT_EQ(DetectCursorShapeControl("screen", false), CursorShapeControl::Decscusr);
    EXPECT_EQ(DetectCursorShapeControl("linux", false), CursorShapeControl::LinuxConsole);
    EXPECT_EQ(DetectCursorShapeControl("vt100", false), CursorShapeControl::None);
    EXPECT_EQ(DetectCursorShapeControl("dumb", false), CursorShapeControl::None);
}

TEST(CursorShape, NormalIsUnderlineAndInsertIsBlock) {
    // Parameter 3 of this sequence is a blinking underline, 1 a blinking block and 0 the
    // terminal's default. The Linux console has its own sequence, in which 4 is a half-height
    // cursor.
    EXPECT_EQ(CursorShapeSequence(CursorShapeControl::Decscusr, 6, 7), "\x1b[3 q");
    EXPECT_EQ(CursorShapeSequence(CursorShapeControl::Decscusr, 4, 7), "\x1b[1 q");
    EXPECT_EQ(CursorShapeSequence(CursorShapeControl::LinuxConsole, 4, 7), "\x1b[?4c");
    EXPECT_EQ(CursorShapeSequence(CursorShapeControl::None, 4, 7), "");
    EXPECT_EQ(CursorShapeReset(CursorShapeControl::Decscusr), "\x1b[0 q");
}

} // namespace
