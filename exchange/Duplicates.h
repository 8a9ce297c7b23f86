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
    // Room is made for as many coming in as told.
    explicit DuplicateFilter(std::span<const InventoryRecord> existing, std::size_t incoming = 0);
    // True when the item is a duplicate; otherwise it is remembered, and must outlive
    // the filter too.
    bool Duplicate(const InventoryRecord& record);

  private:
    // A record's bytes hashed a word at a time: a general string hash costs more than the
    // rest of storing an item. (Not noexcept, so that the set keeps each one's hash and
    // compares those before the bytes.)
    struct RecordHash {
        std::size_t operator()(std::string_view bytes) const;
    };
    std::unordered_set<std::string_view, RecordHash> seen;
};
