#pragma once
// The items recorded twice: groups of items equal on chosen fields, compared as a person
// reads them, without regard to case, accents or the number of blanks between words.

#include "catalogue/RecordSource.h"
#include "store/InventoryRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The field as it is compared: case and code page 437 accents folded, runs of blanks one
// blank, no blanks before or after.
std::string ComparisonKey(std::string_view stored);

struct DuplicateGroup {
    std::vector<std::int32_t> items; // record numbers from 1, in record order
};

// The groups of two or more items equal on every one of the fields, the largest first
// (record order among equals). A blank field and one of "n/a" are equal; an item whose
// fields are all blank or "n/a" says nothing to compare and is in no group.
// Two passes over the records: the first keeps a hash of each item's fields, the second
// compares the fields of the items whose hash another item shares.
std::vector<DuplicateGroup> FindDuplicates(const RecordSource& records, std::span<const Field> by);
std::vector<DuplicateGroup> FindDuplicates(std::span<const InventoryRecord> records,
                                           std::span<const Field> by);
