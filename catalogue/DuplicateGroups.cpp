/*
 * Groups records through a map whose key holds one normalised string per chosen field, then orders
 * the groups found and returns copies of them. An unknown field enters the key as an empty string.
 */
#include "catalogue/DuplicateGroups.h"

#include "catalogue/AccentFold.h"
#include "catalogue/CaseFold.h"
#include "catalogue/FieldValue.h"

#include <algorithm>
#include <map>

std::string ComparisonKey(std::string_view stored) {
    static const ByteFold fold = ComposeFolds(Cp437AccentFold(), Cp437CaseFold());
    std::string key;
    bool blank = false;
    for (const char c : Trimmed(stored)) {
        if (c == ' ' || c == '\0') {
            blank = true;
            continue;
        }
        // A run of blanks is only remembered, and becomes one space once another character
        // follows: "The   Pilot" gives "the pilot".
        if (blank) key += ' ';
        blank = false;
        key += static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
    }
    return key;
}

std::vector<DuplicateGroup> FindDuplicates(std::span<const InventoryRecord> records,
                                           std::span<const Field> by) {
    std::map<std::vector<std::string>, DuplicateGroup> groups;
    // These pointers stay valid while groups grows, because a std::map never moves its elements.
    std::vector<const DuplicateGroup*> found;
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::vector<std::string> key;
        bool known = false;
        for (const Field field : by) {
            const std::string_view stored = FieldView(records[r], field);
            // Blank and "n/a" alike: the add form stores the one for the other.
            const bool unknown = IsUnknown(stored);
            known = known || !unknown;
            // Strings stay separate in the key, so "ab", "c" never equals "a", "bc".
            key.push_back(unknown ? std::string() : ComparisonKey(stored));
        }
        if (!known) continue;
        DuplicateGroup& group = groups[key];
        group.items.push_back(static_cast<std::int32_t>(r + 1));
        // Testing for exactly 2 enters a group once, however many items follow.
        if (group.items.size() == 2) found.push_back(&group);
    }
    // found holds the groups in the order of their second item; record order is their first.
    std::sort(found.begin(), found.end(), [](const DuplicateGroup* a, const DuplicateGroup* b) {
        if (a->items.size() != b->items.size()) return a->items.size() > b->items.size();
        // A record joins one group at most, so first items differ and no tie is left.
        return a->items.front() < b->items.front();
    });
    std::vector<DuplicateGroup> result;
    for (const DuplicateGroup* group : found) result.push_back(*group);
    return result;
}
