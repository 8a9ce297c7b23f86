#include "catalogue/DuplicateGroups.h"

#include "catalogue/FieldValue.h"
#include "catalogue/ListOrder.h"

#include <algorithm>
#include <map>

std::string ComparisonKey(std::string_view stored) {
    const ByteFold& fold = CaseAndAccentFold();
    std::string key;
    bool blank = false;
    for (const char c : Trimmed(stored)) {
        if (c == ' ' || c == '\0') {
            blank = true;
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        key += static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
    }
    return key;
}

namespace {

// The item's fields as they are compared, or false when all are unknown.
bool ComparedFields(const InventoryRecord& record, std::span<const Field> by,
                    std::vector<std::string>& key) {
    key.clear();
    bool known = false;
    for (const Field field : by) {
        const std::string_view stored = FieldView(record, field);
        // Blank and "n/a" alike: the add form stores the one for the other.
        const bool unknown = IsUnknown(stored);
        known = known || !unknown;
        key.push_back(unknown ? std::string() : ComparisonKey(stored));
    }
    return known;
}

std::uint64_t HashOf(const std::vector<std::string>& key) {
    std::uint64_t hash = 1469598103934665603u; // FNV-1a, a field's end hashed as a byte too
    for (const std::string& text : key) {
        for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
        hash = (hash ^ 0x100u) * 1099511628211u;
    }
    return hash;
}

} // namespace

std::vector<DuplicateGroup> FindDuplicates(std::span<const InventoryRecord> records,
                                           std::span<const Field> by) {
    return FindDuplicates(RecordSpan(records), by);
}

std::vector<DuplicateGroup> FindDuplicates(const RecordSource& records, std::span<const Field> by) {
    std::vector<std::string> key;
    // The hashes that more than one item has: only those items can be duplicates.
    std::vector<std::uint64_t> shared;
    shared.reserve(records.Count());
    records.ForEach([&](const InventoryRecord& record) {
        if (ComparedFields(record, by, key)) shared.push_back(HashOf(key));
    });
    std::sort(shared.begin(), shared.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < shared.size();) {
        std::size_t next = i + 1;
        while (next < shared.size() && shared[next] == shared[i]) ++next;
        if (next - i > 1) shared[kept++] = shared[i];
        i = next;
    }
    shared.resize(kept);
    shared.shrink_to_fit();

    std::map<std::vector<std::string>, DuplicateGroup> groups;
    std::vector<const DuplicateGroup*> found;
    std::int32_t r = 0;
    records.ForEach([&](const InventoryRecord& record) {
        ++r;
        if (!ComparedFields(record, by, key) ||
            !std::binary_search(shared.begin(), shared.end(), HashOf(key)))
            return;
        DuplicateGroup& group = groups[key];
        group.items.push_back(r);
        if (group.items.size() == 2) found.push_back(&group);
    });
    // found holds the groups in the order of their second item; record order is their first.
    std::sort(found.begin(), found.end(), [](const DuplicateGroup* a, const DuplicateGroup* b) {
        if (a->items.size() != b->items.size()) return a->items.size() > b->items.size();
        return a->items.front() < b->items.front();
    });
    std::vector<DuplicateGroup> result;
    for (const DuplicateGroup* group : found) result.push_back(*group);
    return result;
}
