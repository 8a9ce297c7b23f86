#pragma once
// The inventory in figures: how many items and tapes, how much recorded time, the items
// per decade, and the fields most often left unknown.

#include "catalogue/RecordSource.h"
#include "store/InventoryRecord.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

struct InventoryStats {
    int items = 0;
    int tapes = 0;                               // distinct labels, blank and "n/a" not counted
    int minutes = 0;                             // the sum of the lengths that are whole numbers
    int unknownLength = 0;                       // items whose length is not a whole number
    int undated = 0;                             // items whose date holds no four-digit year
    std::vector<std::pair<int, int>> decades;    // (1980, items), earliest first
    std::vector<std::pair<Field, int>> unknowns; // fields blank or "n/a", most often first
};

// The first run of exactly four digits in the field ("14 Oct 1984", "(c)1952"), a year
// from 1000 on; nullopt when there is none.
std::optional<int> FourDigitYear(std::string_view stored);

// Fields never left unknown are not in unknowns; equal counts keep record order.
InventoryStats CountInventory(const RecordSource& records);
InventoryStats CountInventory(std::span<const InventoryRecord> records);
