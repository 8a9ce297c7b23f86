/*
 * Checks the text of a printed listing piece by piece, then as a whole. The summary lines are
 * compared as single strings, while the page header, summary block and item block go through
 * Lines, which splits them at CR LF and also fails the test if the text does not end with one. The
 * last test puts complete listings of several lengths against the expected text shared with the
 * print tests.
 */
#include "catalogue/Listing.h"
#include "tests/print/ExpectedListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines of a text that ends every line with CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Two line ends in a row give an empty line, which the blocks below rely on. When the search
    // runs out, start stands just past the last CR LF, so it equals the size only if nothing
    // follows.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// The count is not padded: 4 and 9999 both start in the same place, after six blanks.
TEST(ListingSummary, WholeListNamesTheListAndCountsIt) {
    EXPECT_EQ(WholeListSummary("All items, sorted by Show Title", 4),
              "All items, sorted by Show Title:  --      4 items listed");
    EXPECT_EQ(WholeListSummary("Certain items, found by Key Phrase", 9999),
              "Certain items, found by Key Phrase:  --      9999 items listed");
}

TEST(ListingSummary, SingleItemCountsTheWholeFile) {
    EXPECT_EQ(SingleItemSummary(1), "Single Item Listing--   1 of 1 items currently on file");
    EXPECT_EQ(SingleItemSummary(250), "Single Item Listing--   1 of 250 items currently on file");
}

// The arguments 1 and 2 come out as 01-02 ahead of the year, and midnight is hour 00. The short
// rule is 16 wide, as long as the date and time lines above it.
TEST(ListingHeader, SixLinesWithPageDateAndTime) {
    const std::string rule(79, static_cast<char>(196));
    const std::vector<std::string> expected{
        rule,
        "Tapolog, v2.3b                     VCR Listing                       Page 12 ",
        rule,
        "Date: 01-02-2003",
        "Time: 00:07 hrs.",
        std::string(16, static_cast<char>(196)),
    };
    EXPECT_EQ(Lines(PageHeaderText("Tapolog", "v2.3b", 12, DateTime{2003, 1, 2, 0, 7})), expected);
}

TEST(ListingSummaryBlock, ShadeRulesAroundTheSummaryAndAnEmptyLine) {
    const std::string shade(79, static_cast<char>(176));
    const std::vector<std::string> expected{shade, "Whatever it says", shade, ""};
    EXPECT_EQ(Lines(SummaryBlockText("Whatever it says")), expected);
}

// Whatever the fields hold, every line of the block has its fixed length and the closing
// asterisks of the key phrases and the comments stand in columns 78 and 79.
TEST(ListingItemBlock, FieldsAtFullWidthWhateverTheirText) {
    InventoryRecord empty;
    empty.fill(' ');
    InventoryRecord full;
    full.fill('X');
    InventoryRecord nul{}; // beyond the end of a short file records read as NUL bytes
    // Caption plus field: 15 + 50 for the two titles, 15 + 14 for the date, 15 + 60 for Starring,
    // then 10, 5 and 3 for label, counter and length. The 79 of a boxed line is "** ", 74 bytes of
    // field and "**". A 0 is an empty line.
    const std::vector<std::size_t> lengths{65, 65, 29, 0, 75, 0,  25, 20, 18,
                                           0,  12, 79, 0, 11, 79, 79, 0};
    for (const InventoryRecord* record : {&empty, &full, &nul}) {
        const std::vector<std::string> lines = Lines(ItemBlockText(*record));
        // Stops the test on a wrong number of lines, as the loops below index lines without
        // checking.
        ASSERT_EQ(lines.size(), lengths.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
        // Indexes from 0: the lines of the key phrases and of the comments. Offset 77 is column
        // 78.
        for (std::size_t line : {11u, 14u}) {
            EXPECT_EQ(lines[line].substr(0, 3), "** ");
            EXPECT_EQ(lines[line].substr(77), "**") << "line " << line + 1;
        }
        EXPECT_EQ(lines[15], std::string(79, '*'));
    }
}

TEST(ListingItemBlock, CaptionsAndFieldBytesAsStored) {
    InventoryRecord record;
    record.fill(' ');
    // The accented byte must come out as stored, one byte wide. The nine bytes of the title leave
    // 41 blanks to fill the field of 50. The blank after \x82 also ends the escape, which would
    // swallow a following hex digit.
    StoreField(record, Field::ShowTitle, "Caf\x82 Noir");
    StoreField(record, Field::KeyPhrases, std::string(74, 'k'));
    StoreField(record, Field::Comments, "short");
    const std::vector<std::string> lines = Lines(ItemBlockText(record));
    EXPECT_EQ(lines[0], "   Show Title: Caf\x82 Noir" + std::string(41, ' '));
    EXPECT_EQ(lines[1], "Episode Title: " + std::string(50, ' '));
    EXPECT_EQ(lines[2], "(c) Date/Year: " + std::string(14, ' '));
    EXPECT_EQ(lines[4], "     Starring: " + std::string(60, ' '));
    EXPECT_EQ(lines[6], " Tape Label/#: " + std::string(10, ' '));
    EXPECT_EQ(lines[7], " Tape Counter: " + std::string(5, ' '));
    EXPECT_EQ(lines[8], " Length (min): " + std::string(3, ' '));
    EXPECT_EQ(lines[10], "Key Phrases-");
    EXPECT_EQ(lines[11], "** " + std::string(74, 'k') + "**");
    EXPECT_EQ(lines[13], "Comments-  ");
    EXPECT_EQ(lines[14], "** short" + std::string(69, ' ') + "**");
}

} // namespace

namespace {

// The whole listing as the shell writes it is the listing the print dialog sends.
TEST(ListingText, PagesOfThreeWithFormFeedsBetweenAndTheEndLine) {
    // One item leaves the page part empty, three fill it exactly, four push one item onto a second
    // page and seven need a third. Three is the case that would show a form feed too many.
    for (int n : {1, 3, 4, 7}) {
        std::vector<InventoryRecord> records;
        for (int i = 0; i < n; ++i)
            records.push_back(expected::Items[static_cast<std::size_t>(i)].Record());
        EXPECT_EQ(
            ListingText("Tapolog", "v2.3b", expected::AllSummary(n), records, expected::Clock),
            expected::ExpectedAll(n))
            << n << " items";
    }
}

} // namespace
