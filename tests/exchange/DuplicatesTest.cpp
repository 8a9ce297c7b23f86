// The small readers of item sources: the delimiter of a header, another inventory's data
// file, and duplicates among the items coming in.

#include "exchange/dat/DataFileReader.h"
#include "exchange/csv/CsvDialect.h"
#include "exchange/Duplicates.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

namespace {

TEST(SniffDelimiter, TakesWhatSeparatesTheHeaderCells) {
    struct Case {
        const char* text;
        char delimiter;
    };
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

TEST(ReadDataFileItems, TakesWholeRecordsAndCountsTheRest) {
    InventoryRecord odd;
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(i * 7);
    const std::string bytes = RecordBytes({TitledRecord("First"), odd});
    for (std::size_t tail : {std::size_t{0}, std::size_t{1}, std::size_t{RecordSize - 1}}) {
        const DataFileItems items = ReadDataFileItems(bytes + std::string(tail, 'x'));
        ASSERT_EQ(items.records.size(), 2u);
        EXPECT_EQ(items.records[0], TitledRecord("First"));
        EXPECT_EQ(items.records[1], odd);
        EXPECT_EQ(items.tailBytes, tail);
    }
    EXPECT_TRUE(ReadDataFileItems("").records.empty());
}

TEST(DuplicateFilter, FindsItemsEqualInEveryStoredByte) {
    const std::vector<InventoryRecord> existing{TitledRecord("Mars"), TitledRecord("Zebra")};
    DuplicateFilter filter(existing);
    const std::vector<InventoryRecord> coming{
        TitledRecord("Mars"),                                             // in the inventory
        TitledRecord("mars"),                                             // case differs
        TitledRecord("Mars "),                                            // the same bytes padded
        MakeRecord({{Field::ShowTitle, "Mars"}, {Field::Comments, "x"}}), // another field
        MakeRecord({{Field::ShowTitle, "Mars"}, {Field::Comments, "x"}}), // an earlier one
    };
    const std::vector<bool> expected{true, false, true, false, true};
    for (std::size_t i = 0; i < coming.size(); ++i)
        EXPECT_EQ(filter.Duplicate(coming[i]), expected[i]) << i;
}

} // namespace
