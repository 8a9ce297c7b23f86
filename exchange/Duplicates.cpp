/*
 * Finds repeated items with a set of views into the records' own bytes, filled first from the
 * existing items and then by Duplicate itself. No bytes are copied, so a record must neither move
 * nor change while the filter lives.
 */
#include "exchange/Duplicates.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

std::string_view BytesOf(const InventoryRecord& record) {
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

} // namespace

std::size_t DuplicateFilter::RecordHash::operator()(std::string_view bytes) const {
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t hash = bytes.size();
    std::size_t at = 0;
    // Whole words first, then single bytes: 20 bytes make two words and four bytes.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (std::rotl(hash, 23) ^ word) * Multiplier;
    }
    for (; at < bytes.size(); ++at)
        hash = (std::rotl(hash, 23) ^ static_cast<std::uint8_t>(bytes[at])) * Multiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

DuplicateFilter::DuplicateFilter(std::span<const InventoryRecord> existing, std::size_t incoming) {
    seen.reserve(existing.size() + incoming);
    for (const InventoryRecord& record : existing) seen.insert(BytesOf(record));
}

bool DuplicateFilter::Duplicate(const InventoryRecord& record) {
    // The insert both tests and remembers; its second is false when equal bytes were there.
    return !seen.insert(BytesOf(record)).second;
}
