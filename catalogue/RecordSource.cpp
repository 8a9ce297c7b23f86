/*
 * Hands the records of a list to a visitor one at a time. Records in memory are passed as they
 * are; those of a data file are first copied into one buffer. Their bytes come from what the
 * inventory already holds, else from a pass over the whole file, one read of a small file, or runs
 * of consecutive numbers.
 */
#include "catalogue/RecordSource.h"

#include "catalogue/RecordPass.h"

#include <algorithm>
#include <cstring>

void RecordSpan::ForEach(const std::function<void(const InventoryRecord&)>& visit) const {
    for (const InventoryRecord& record : records) visit(record);
}

FileRecords::FileRecords(InventoryFile& inventory) : inventory(inventory), every(true) {}

// An empty numbers means an empty list here, not the whole file: the flag every tells the two
// apart.
FileRecords::FileRecords(InventoryFile& inventory, std::vector<std::int32_t> numbers,
                         std::size_t heldBytes)
    : inventory(inventory), every(false), numbers(std::move(numbers)), heldBytes(heldBytes) {}

std::size_t FileRecords::Count() const {
    return every ? static_cast<std::size_t>(inventory.ItemCount) : numbers.size();
}

void FileRecords::ForEach(const std::function<void(const InventoryRecord&)>& visit) const {
    // One buffer serves the whole pass, so a visitor that keeps a record must copy it.
    InventoryRecord record;
    // Records the inventory holds already are visited where they are.
    const std::span<const std::uint8_t> held = inventory.Held();
    const auto heldRecord = [&](std::int32_t n) {
        const std::size_t from = static_cast<std::size_t>(n - 1) * RecordSize;
        const std::size_t have = std::min<std::size_t>(RecordSize, held.size() - from);
        std::memcpy(record.data(), held.data() + from, have);
        // The held bytes may end inside a record: with 340-byte records and 780 bytes held, record
        // 3 starts at 680, gets 100 bytes and then 240 zeros.
        std::fill(record.begin() + static_cast<std::ptrdiff_t>(have), record.end(), 0);
        visit(record);
    };
    if (!held.empty()) {
        if (every)
            for (std::int32_t n = 1; n <= inventory.ItemCount; ++n) heldRecord(n);
        else
            for (const std::int32_t n : numbers) heldRecord(n);
        return;
    }
    if (every) {
        PassOverRecords(inventory, {}, [&](int, const std::uint8_t* bytes) {
            std::memcpy(record.data(), bytes, RecordSize);
            visit(record);
        });
        return;
    }
    std::vector<std::uint8_t> block;
    const std::size_t fileBytes = static_cast<std::size_t>(inventory.ItemCount) * RecordSize;
    // An empty list should not cost a read of the whole file; it falls through to the last loop,
    // which then does nothing.
    if (!numbers.empty() && fileBytes <= heldBytes) {
        block.resize(fileBytes);
        inventory.ReadRecords(1, inventory.ItemCount, block.data());
        for (const std::int32_t n : numbers) {
            std::memcpy(record.data(), block.data() + static_cast<std::size_t>(n - 1) * RecordSize,
                        RecordSize);
            visit(record);
        }
        return;
    }
    for (std::size_t at = 0; at < numbers.size();) {
        std::size_t end = at + 1;
        // Numbers 5, 6, 7, 2 give a run of 3 and a run of 1. The cap keeps a block to 256 records;
        // a repeated number ends the run and is read again.
        while (end < numbers.size() && end - at < RecordPassBlock &&
               numbers[end] == numbers[end - 1] + 1)
            ++end;
        const int run = static_cast<int>(end - at);
        block.resize(static_cast<std::size_t>(run) * RecordSize);
        inventory.ReadRecords(numbers[at], run, block.data());
        for (int i = 0; i < run; ++i) {
            std::memcpy(record.data(), block.data() + static_cast<std::size_t>(i) * RecordSize,
                        RecordSize);
            visit(record);
        }
        at = end;
    }
}

InventoryRecord FileRecords::At(std::size_t place) const {
    InventoryRecord record;
    // Places count from 0 and records from 1, so place 0 of a whole file is record 1. The place
    // must be below Count().
    inventory.ReadRecords(every ? static_cast<int>(place) + 1 : numbers[place], 1, record.data());
    return record;
}
