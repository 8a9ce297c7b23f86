#pragma once
// Duplicates among items coming in: an item whose nine stored fields equal, byte for byte,
// an item already in the inventory or one that came in before it.

#include "store/InventoryRecord.h"

#include <span>
#include <string_view>
#include <unordered_set>

class DuplicateFilter {
  public:
    // The items already there; they stay the caller's and must outlive the filter.
    explicit DuplicateFilter(std::span<const InventoryRecord> existing);
    // True when the item is a duplicate; otherwise it is remembered, and must outlive
    // the filter too.
    bool Duplicate(const InventoryRecord& record);

  private:
    std::unordered_set<std::string_view> seen;
};
