// The delimiter of a header, as spreadsheets write it.

#include "exchange/csv/CsvDialect.h"

#include <gtest/gtest.h>

namespace {

TEST(SniffDelimiter, TakesWhatSeparatesTheHeaderCells) {
    struct Case {
        const char* text;
        char delimiter;
    };
    // Delimiters inside quotes and after the first line do not count: "Title, or show";Starring
    // gives a semicolon. A header without any gives a comma, and one semicolon against one comma
    // gives the semicolon.
    const Case cases[] = {
        {"Show Title,Episode Title,Starring\r\n", ','},
        {"Show Title;Episode Title;Starring\r\nA,B;C;D\r\n", ';'},
        {"Show Title\tStarring\nA,B,C,D\tE\n", '\t'},
        {"\"Title, or show\";Starring\n", ';'},
        {"\"A;B\",\"C;D\",E\n", ','},
        {"Show Title\nA;B;C\n", ','},
        {"", ','},
        {"Show Title;Starring,Comments\n", ';'},
    };
    for (const Case& c : cases) EXPECT_EQ(SniffDelimiter(c.text), c.delimiter) << c.text;
}

} // namespace
