#include "exchange/Duplicates.h"

namespace {

std::string_view BytesOf(const InventoryRecord& record) {
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

} // namespace

DuplicateFilter::DuplicateFilter(std::span<const InventoryRecord> existing) {
    seen.reserve(existing.size() * 2);
    for (const InventoryRecord& record : existing) seen.insert(BytesOf(record));
}

bool DuplicateFilter::Duplicate(const InventoryRecord& record) {
    return !seen.insert(BytesOf(record)).second;
}
