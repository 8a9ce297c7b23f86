// Another inventory's data file as a source of items.

#include "exchange/dat/DataFileReader.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadDataFileItems, TakesWholeRecordsAndCountsTheRest) {
    InventoryRecord odd;
    // The product wraps at 256, so byte 37 is 259 - 256 = 3: values that are no text must come
    // back unchanged.
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(i * 7);
    const std::string bytes = RecordBytes({TitledRecord("First"), odd});
    // From no tail to the longest that is still no record; one byte more would make a third.
    for (std::size_t tail : {std::size_t{0}, std::size_t{1}, std::size_t{RecordSize - 1}}) {
        const DataFileItems items = ReadDataFileItems(bytes + std::string(tail, 'x'));
        ASSERT_EQ(items.records.size(), 2u);
        EXPECT_EQ(items.records[0], TitledRecord("First"));
        EXPECT_EQ(items.records[1], odd);
        EXPECT_EQ(items.tailBytes, tail);
    }
    EXPECT_TRUE(ReadDataFileItems("").records.empty());
}

} // namespace
