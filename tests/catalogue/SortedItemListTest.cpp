#include "catalogue/RecordSource.h"
#include "catalogue/SortedList.h"
#include "store/InventoryFile.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A value drawn from few choices, so that keys tie often, share prefixes longer than eight
// bytes, differ only past the middle of the field, in bytes above 0x7F or by blanks.
std::string TiedValue(std::mt19937& random, std::size_t width) {
    static const char* const Stems[] = {
        "",
        "Mars",
        "mars",
        "The Adventures of ",
        "The Adventures of Zorro",
        "T-2",
        "T-10",
        " leading",
        "\x82t\x82",
        "n/a",
        "a\x01",
        "Z",
        "a",
        "The Adventures of Zorr",
    };
    std::string value = Stems[random() % std::size(Stems)];
    if (random() % 3 == 0) value += static_cast<char>('A' + random() % 3);
    if (random() % 5 == 0)
        value.append(width > value.size() + 1 ? width - value.size() - 1 : 0, 'x');
    if (random() % 7 == 0) value = std::string(width, '\xFF');
    return value.substr(0, width);
}

// The shell's sorted list, made without holding the keys, leaves every record, equal keys
// included, where the list view's sort of the keys in memory leaves it.
TEST(SortedItemList, OrdersAsTheListViewsSortOnRandomInventoriesWithTies) {
    std::mt19937 random(25);
    for (int round = 0; round < 60; ++round) {
        const int count = round < 4 ? round : static_cast<int>(random() % 700);
        std::vector<InventoryRecord> records;
        for (int r = 0; r < count; ++r) {
            InventoryRecord record = MakeRecord({});
            for (const ListField& field : SortListFields) {
                const FieldLayout layout = LayoutOf(field.field);
                const std::string value = TiedValue(random, static_cast<std::size_t>(layout.width));
                std::copy(value.begin(), value.end(), record.begin() + layout.offset);
            }
            records.push_back(record);
        }
        TempDir directory;
        WriteFileBytes(directory.Path() / DefaultDataFileName, RecordBytes(records));
        const OpenDirectory opened(directory.Path());
        InventoryFile inventory(SystemFileSystem(), opened.fd);
        ASSERT_EQ(inventory.OpenForReading(), true);
        for (const ListField& field : SortListFields) {
            SortKeyTable keys;
            keys.Create(inventory.ItemCount);
            std::vector<std::int32_t> reference;
            SortItems(inventory, field.field, keys, reference);
            EXPECT_EQ(SortedItemList(inventory, field.field), reference)
                << "round " << round << ", " << count << " items, sorted by " << field.name;
            // Held to no key at all, the list is the keys' ranks sorted: the same order.
            EXPECT_EQ(SortedItemList(inventory, field.field, ListOrder::Original, 0), reference)
                << "round " << round << ", " << count << " items, sorted by " << field.name
                << ", no key held whole";
        }
        inventory.Close();
    }
}

// Some records in an order of their own come out the same whether the file is read whole
// once or in runs of consecutive numbers.
TEST(FileRecords, SomeRecordsAreTheSameReadWholeOrInRuns) {
    std::mt19937 random(29);
    std::vector<InventoryRecord> records;
    for (int r = 0; r < 700; ++r)
        records.push_back(MakeRecord({{Field::ShowTitle, "item " + std::to_string(r + 1)}}));
    TempDir directory;
    WriteFileBytes(directory.Path() / DefaultDataFileName, RecordBytes(records));
    const OpenDirectory opened(directory.Path());
    InventoryFile inventory(SystemFileSystem(), opened.fd);
    ASSERT_TRUE(inventory.OpenForReading());
    for (int round = 0; round < 30; ++round) {
        std::vector<std::int32_t> numbers;
        const int count = static_cast<int>(random() % 800);
        for (int i = 0; i < count; ++i)
            numbers.push_back(random() % 4 == 0 || numbers.empty()
                                  ? static_cast<std::int32_t>(random() % 700 + 1)
                                  : numbers.back() % 700 + 1);
        for (const std::size_t held : {HeldRecordBytes, std::size_t{0}}) {
            std::vector<InventoryRecord> seen;
            FileRecords(inventory, numbers, held).ForEach([&](const InventoryRecord& record) {
                seen.push_back(record);
            });
            ASSERT_EQ(seen.size(), numbers.size()) << "round " << round << ", held " << held;
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(seen[i], records[static_cast<std::size_t>(numbers[i] - 1)])
                    << "round " << round << ", place " << i << ", held " << held;
        }
    }
    inventory.Close();
}

} // namespace
