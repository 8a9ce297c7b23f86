/*
 * Checks how the 80 x 25 PC screen is placed in a terminal of another size. PlaceScreen takes the
 * terminal's size and the screen's cells, since what stands on rows 2 and 24 decides whether one
 * of them can be left out on 24 rows. The ScreenPlacement it returns then maps PC rows to terminal
 * rows and terminal cells back to PC cells, and SizeNoticeLines words the message for a terminal
 * that is too small. PC rows and columns count from 1, the terminal's from 0.
 */
#include "platform/terminal/ScreenLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint8_t Rule = 205;

// A screen framed as every full screen is: a header, the rules on rows 2 and 24.
TextScreen Framed() {
    TextScreen screen;
    for (int column = 2; column <= 79; ++column) {
        // A cell holds its attribute in the high byte and its character in the low one; the shift
        // binds tighter than the "|".
        screen.cells[TextScreen::Index(2, column)] = MakeAttribute(5, 0) << 8 | Rule;
        screen.cells[TextScreen::Index(24, column)] = MakeAttribute(5, 0) << 8 | Rule;
    }
    screen.cells[TextScreen::Index(1, 2)] = MakeAttribute(13, 0) << 8 | 'T';
    return screen;
}

void Put(TextScreen& screen, int row, int column, std::uint16_t cell) {
    screen.cells[TextScreen::Index(row, column)] = cell;
}

TEST(ScreenLayout, WhereTheScreenStandsInTerminalsOfEverySize) {
    // The variants build on each other: text over the rule on row 2, then on row 24 as well, so
    // that neither can be spared. The last has no text at all, only a coloured blank beside the
    // rule.
    TextScreen overRow2 = Framed();
    Put(overRow2, 2, 40, MakeAttribute(14, 0) << 8 | 'x');
    TextScreen overBoth = overRow2;
    Put(overBoth, 24, 40, MakeAttribute(14, 0) << 8 | 'x');
    TextScreen blueRow2 = Framed();
    Put(blueRow2, 2, 1, MakeAttribute(7, 1) << 8 | ' '); // a blank, but on blue

    struct Case {
        const char* what;
        int rows, columns;
        TextScreen screen;
        bool tooSmall;
        int top, left, leftOut, rowsNeeded;
    };
    // Spare room is halved and rounded down: 30 rows leave 5, so top is 2, and 101 columns leave
    // 21, so left is 10. When either rule row could go, row 2 is the one left out.
    const Case cases[] = {
        {"exactly 80 x 25", 25, 80, Framed(), false, 0, 0, 0, 24},
        {"larger: centred", 30, 101, Framed(), false, 2, 10, 0, 24},
        {"80 x 24: row 2 left out", 24, 80, Framed(), false, 0, 0, 2, 24},
        {"wide and 24 rows: centred across", 24, 120, Framed(), false, 0, 20, 2, 24},
        {"a blank screen on 24 rows", 24, 80, TextScreen{}, false, 0, 0, 2, 24},
        {"text on row 2: row 24 left out", 24, 80, overRow2, false, 0, 0, 24, 24},
        {"colour on row 2 is more than a rule", 24, 80, blueRow2, false, 0, 0, 24, 24},
        {"neither row can go", 24, 80, overBoth, true, 0, 0, 0, 25},
        {"23 rows", 23, 80, Framed(), true, 0, 0, 0, 24},
        {"79 columns", 25, 79, Framed(), true, 0, 0, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPlacement placement = PlaceScreen(c.rows, c.columns, c.screen);
        EXPECT_EQ(placement.tooSmall, c.tooSmall);
        // For a terminal that is too small only rowsNeeded is compared, as nothing of the screen
        // is placed.
        if (c.tooSmall) {
            EXPECT_EQ(placement.rowsNeeded, c.rowsNeeded);
            continue;
        }
        EXPECT_EQ(placement.top, c.top);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.leftOut, c.leftOut);
    }
}

TEST(ScreenLayout, RowsBelowTheOneLeftOutMoveUpByOne) {
    ScreenPlacement row2;
    row2.leftOut = 2;
    EXPECT_EQ(row2.TerminalRow(1), 0);
    EXPECT_EQ(row2.TerminalRow(2), -1);
    EXPECT_EQ(row2.TerminalRow(3), 1);
    // Row 25 would be terminal row 24 counted from 0; with row 2 gone it moves up to 23, the last
    // of 24 rows.
    EXPECT_EQ(row2.TerminalRow(25), 23);
    EXPECT_TRUE(row2.Covers(23, 79));
    EXPECT_FALSE(row2.Covers(24, 0));

    ScreenPlacement row24;
    row24.leftOut = 24;
    EXPECT_EQ(row24.TerminalRow(23), 22);
    EXPECT_EQ(row24.TerminalRow(24), -1);
    EXPECT_EQ(row24.TerminalRow(25), 23);

    ScreenPlacement centred;
    centred.top = 3;
    EXPECT_EQ(centred.TerminalRow(1), 3);
    // 3 rows of border and 24 PC rows come before row 25, which makes 27.
    EXPECT_EQ(centred.TerminalRow(25), 27);
    EXPECT_TRUE(centred.Covers(27, 0));
    EXPECT_FALSE(centred.Covers(2, 0));
}

// A mouse report's terminal cell is the PC cell drawn there: every shown PC cell comes back
// from the terminal cell it is drawn in, and the border, the size notice and the row left
// out name none.
TEST(ScreenLayout, EachTerminalCellNamesThePcCellDrawnThere) {
    struct Case {
        const char* what;
        int rows, columns;
    };
    const Case cases[] = {{"80 x 25", 25, 80}, {"centred", 30, 101}, {"80 x 24", 24, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPlacement placement = PlaceScreen(c.rows, c.columns, Framed());
        int named = 0;
        for (int row = 0; row < c.rows; ++row)
            for (int column = 0; column < c.columns; ++column) {
                const auto cell = placement.PcCell(row, column);
                if (!cell) continue;
                ++named;
                // Mapping the PC cell forward again must lead back to the same terminal cell, so
                // no two terminal cells can name the same PC cell.
                EXPECT_EQ(placement.TerminalRow(cell->first), row);
                EXPECT_EQ(placement.left + cell->second - 1, column);
            }
        // The count shows that no drawn cell was missed: 2000 on a full screen, 1920 with a row
        // left out.
        EXPECT_EQ(named, (c.rows < 25 ? 24 : 25) * 80);
    }
    ScreenPlacement row24;
    row24.leftOut = 24;
    // Row 23 lies above the row left out and keeps its place; terminal row 23 skips 24 and names
    // row 25.
    EXPECT_EQ(row24.PcCell(22, 0), std::make_pair(23, 1));
    EXPECT_EQ(row24.PcCell(23, 79), std::make_pair(25, 80));
    EXPECT_FALSE(row24.PcCell(24, 0));
    EXPECT_FALSE(PlaceScreen(20, 60, Framed()).PcCell(0, 0));
}

TEST(ScreenLayout, TheSizeNoticeSaysWhatIsNeededAndHowToQuit) {
    // Joins the lines with spaces, so the wording is checked without fixing where the notice
    // breaks its lines.
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
        return text;
    };
    const ScreenPlacement small = PlaceScreen(20, 60, Framed());
    const std::vector<std::string> lines = SizeNoticeLines(small, 20, 60);
    // In a terminal 60 columns wide, a limit of 58 leaves two columns free.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 58u) << line;
    EXPECT_EQ(joined(lines), "Tapolog needs a terminal of at least 80 x 24; this one is 60 x 20. "
                             "Please enlarge it, or press q or Ctrl-C to quit.");

    TextScreen full = Framed();
    // Text on both rule rows means that neither can be left out, so the notice asks for 25 rows
    // and adds "for this screen".
    Put(full, 2, 40, 'x');
    Put(full, 24, 40, 'x');
    EXPECT_EQ(joined(SizeNoticeLines(PlaceScreen(24, 80, full), 24, 80)),
              "Tapolog needs a terminal of at least 80 x 25 for this screen; this one is 80 x "
              "24. Please enlarge it, or press q or Ctrl-C to quit.");
}

} // namespace
