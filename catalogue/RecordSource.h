#pragma once
// The records of a list handed out one at a time in its order, so that whatever goes over
// the list (a writer, a count, the tapes) never needs the whole of it in memory: records
// kept in memory, or read from the open data file in blocks as they are wanted.

#include "store/InventoryRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class InventoryFile;

class RecordSource {
  public:
    virtual ~RecordSource() = default;
    // How many records the list holds.
    virtual std::size_t Count() const = 0;
    // Calls visit for each record in the list's order; a second call makes a second pass.
    virtual void ForEach(const std::function<void(const InventoryRecord&)>& visit) const = 0;
    // The list holds no record (a source that finds its records as it goes stops at the
    // first one it finds).
    virtual bool Empty() const { return Count() == 0; }
};

// Records kept in memory.
class RecordSpan final : public RecordSource {
  public:
    explicit RecordSpan(std::span<const InventoryRecord> records) : records(records) {}
    std::size_t Count() const override { return records.size(); }
    void ForEach(const std::function<void(const InventoryRecord&)>& visit) const override;
    // The record at that place of the list, from 0.
    const InventoryRecord& At(std::size_t place) const { return records[place]; }

  private:
    std::span<const InventoryRecord> records;
};

// Records of the open data file: every one in record order, or those of the numbers (from
// 1) in their order. Runs of consecutive numbers are read as one block.
// A list of some records in their own order reads a file of at most heldBytes whole, once,
// rather than record by record where the numbers jump (every real inventory: 9,999 items
// are 3.4 MB); a larger file is read in runs of consecutive numbers.
inline constexpr std::size_t HeldRecordBytes = 8u << 20;

class FileRecords final : public RecordSource {
  public:
    explicit FileRecords(InventoryFile& inventory);
    FileRecords(InventoryFile& inventory, std::vector<std::int32_t> numbers,
                std::size_t heldBytes = HeldRecordBytes);
    std::size_t Count() const override;
    void ForEach(const std::function<void(const InventoryRecord&)>& visit) const override;
    // The record at that place of the list, from 0, read on its own.
    InventoryRecord At(std::size_t place) const;

  private:
    InventoryFile& inventory;
    bool every;
    std::vector<std::int32_t> numbers;
    std::size_t heldBytes = HeldRecordBytes;
};
