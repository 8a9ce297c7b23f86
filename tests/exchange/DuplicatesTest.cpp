// Duplicates among the items coming in.

#include "exchange/Duplicates.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

namespace {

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
