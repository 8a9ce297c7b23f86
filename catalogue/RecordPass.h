#pragma once
// One pass over the whole data file, records 1 to ItemCount in increasing order, as the
// sort and the search make it: read in large blocks rather than a record at a time, with
// a step point between blocks so that keys (a held F1) are taken in meanwhile.

#include "store/InventoryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

inline constexpr int RecordPassBlock = 256; // records read at once (87,040 bytes)

// Calls visit(r, record) for every record r, and stepPoint (when set) before each block
// and after the last; afterwards the record buffer holds the last record, as when each
// record had been read into it in turn.
template <typename Visit>
void PassOverRecords(InventoryFile& inventory, const std::function<void()>& stepPoint,
                     Visit&& visit) {
    const int count = inventory.ItemCount;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(count, RecordPassBlock)) *
                                    RecordSize);
    for (int first = 1; first <= count; first += RecordPassBlock) {
        if (stepPoint) stepPoint();
        const int n = std::min(RecordPassBlock, count - first + 1);
        inventory.ReadRecords(first, n, block.data());
        for (int i = 0; i < n; ++i)
            visit(first + i, block.data() + static_cast<std::size_t>(i) * RecordSize);
        if (first + n > count)
            std::memcpy(inventory.RecordBuffer.data(),
                        block.data() + static_cast<std::size_t>(n - 1) * RecordSize, RecordSize);
    }
    if (stepPoint) stepPoint();
}
