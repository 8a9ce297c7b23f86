#pragma once
// Reading a text screen back in tests: its characters, and whether a text stands in the
// colours expected.

#include "platform/TextScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The characters of the row from the column on, at most length of them.
std::string ScreenText(const TextScreen& screen, int row, int column, int length);

// Whether the text stands at the row and column with every one of its cells in the
// foreground on the background; a failure names the first cell that differs. Written
// EXPECT_TRUE(ShowsText(...)) so that a failure points at the caller.
testing::AssertionResult ShowsText(const TextScreen& screen, int row, int column,
                                   std::string_view text, int foreground, int background = 0);

// Whether row 25 holds a notice and nothing else: the message from column 2 in the
// foreground on black, "Press any key..." after it in brown on black, and blanks on black
// up to column 79, so that nothing of what the row held before stands after it.
testing::AssertionResult ShowsNoticeAlone(const TextScreen& screen, std::string_view message,
                                          int foreground);
