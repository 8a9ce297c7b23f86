/*
 * Compares a text screen's cells with what a test expects, and answers with a gtest result that
 * describes the mismatch. Characters are read first and colours after, so wrong text is reported
 * before a wrong colour. The check for a notice on row 25 is built from the same text check, once
 * for the message and once for the prompt.
 */
#include "tests/support/ScreenExpect.h"

std::string ScreenText(const TextScreen& screen, int row, int column, int length) {
    std::string text;
    // Stops at the right edge, so a run that would pass it comes back shorter than length.
    for (int c = column; c < column + length && c <= ScreenColumns; ++c)
        text.push_back(static_cast<char>(screen.CharAt(row, c)));
    return text;
}

testing::AssertionResult ShowsText(const TextScreen& screen, int row, int column,
                                   std::string_view text, int foreground, int background) {
    const int length = static_cast<int>(text.size());
    const std::string shown = ScreenText(screen, row, column, length);
    if (shown != text)
        return testing::AssertionFailure() << "row " << row << " column " << column << " shows \""
                                           << shown << "\", not \"" << text << "\"";
    // Every column here is on the screen: a text cut off at the edge has already failed the
    // comparison above.
    for (int c = column; c < column + length; ++c) {
        const std::uint8_t attribute = screen.AttributeAt(row, c);
        const int fg = AttributeForeground(attribute), bg = AttributeBackground(attribute);
        if (fg != foreground || bg != background)
            return testing::AssertionFailure()
                   << "\"" << text << "\" at row " << row << " column " << c << " is " << fg
                   << " on " << bg << ", not " << foreground << " on " << background;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ShowsNoticeAlone(const TextScreen& screen, std::string_view message,
                                          int foreground) {
    constexpr std::string_view Tail = "Press any key...";
    // No blank is put between message and prompt. A 7-character message fills columns 2 to 8, the
    // 16-character prompt 9 to 24, and the rest starts at 25.
    const int tailColumn = 2 + static_cast<int>(message.size());
    const int restColumn = tailColumn + static_cast<int>(Tail.size());
    if (auto shown = ShowsText(screen, 25, 2, message, foreground); !shown) return shown;
    if (auto shown = ShowsText(screen, 25, tailColumn, Tail, 6); !shown) return shown;
    // Foreground is not compared, since a blank shows only its background.
    for (int c = restColumn; c <= 79; ++c) {
        if (screen.CharAt(25, c) != ' ' || AttributeBackground(screen.AttributeAt(25, c)) != 0)
            return testing::AssertionFailure()
                   << "row 25 still shows \"" << ScreenText(screen, 25, restColumn, 80 - restColumn)
                   << "\" after the notice";
    }
    return testing::AssertionSuccess();
}
