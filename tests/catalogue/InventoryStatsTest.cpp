// The inventory in figures, on a fixture whose sums are known.

#include "catalogue/InventoryStats.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A longer run of digits is passed over as a whole: "12345 1990" gives 1990, not 1234. Of two
// years the first counts, and "0153" gives none although it has four digits.
TEST(InventoryStats, YearsAreTheFirstRunOfExactlyFourDigits) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1984", 1984},        {"14 Oct 1984", 1984}, {"(c)1952", 1952},    {"12/25/1987", 1987},
        {"1987-1989", 1987},   {"12345 1990", 1990},  {"87", std::nullopt}, {"0153", std::nullopt},
        {"n/a", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [date, year] : cases) EXPECT_EQ(FourDigitYear(date), year) << date;
}

// The show title, counter, key phrases and comments are filled in for each item, so they must be
// missing from the list of unknown fields.
TEST(InventoryStats, CountsItemsTapesTimeDecadesAndUnknownFields) {
    const auto item = [](const std::string& label, const std::string& length,
                         const std::string& date, const std::string& starring) {
        return MakeRecord({{Field::ShowTitle, "Show"},
                           {Field::EpisodeTitle, "n/a"},
                           {Field::TapeLabel, label},
                           {Field::LengthMin, length},
                           {Field::DateYear, date},
                           {Field::Starring, starring},
                           {Field::TapeCounter, "0000"},
                           {Field::KeyPhrases, "k"},
                           {Field::Comments, "c"}});
    };
    const std::vector<InventoryRecord> records = {
        item("T-1", "90", "1984", "n/a"), item("T-1 ", "45", "Oct 1989", "A"),
        item("T-2", "n/a", "1991", "B"),  item("n/a", "100", "n/a", "N/A"),
        item("", "7", "c. 1950s", ""),
    };
    const InventoryStats stats = CountInventory(records);
    EXPECT_EQ(stats.items, 5);
    // "T-1" and "T-1 " are one tape, T-2 is the other. The labels "n/a" and "" name no tape.
    EXPECT_EQ(stats.tapes, 2);
    // 90 + 45 + 100 + 7. The "n/a" length adds nothing and is counted as unknown instead.
    EXPECT_EQ(stats.minutes, 242);
    EXPECT_EQ(stats.unknownLength, 1);
    EXPECT_EQ(stats.undated, 1) << "'1950s' holds a four-digit year; 'n/a' does not";
    // Decades run upwards: 1984 and 1989 share 1980, and the 1950 of "c. 1950s" opens its own.
    EXPECT_EQ(stats.decades, (std::vector<std::pair<int, int>>{{1950, 1}, {1980, 2}, {1990, 1}}));
    // Largest count first. Blank, "n/a" and "N/A" all count as unknown, which makes three for
    // Starring. The two fields with one unknown each come out with the date before the length.
    EXPECT_EQ(stats.unknowns, (std::vector<std::pair<Field, int>>{{Field::EpisodeTitle, 5},
                                                                  {Field::Starring, 3},
                                                                  {Field::TapeLabel, 2},
                                                                  {Field::DateYear, 1},
                                                                  {Field::LengthMin, 1}}));
}

} // namespace
