/*
 * Searches one field of each record for a run of bytes. A single pass over the data file feeds the
 * records to a FieldMatcher, and the numbers of those that match go either into a vector or
 * straight to a callback. Folding is done on the matcher's own copies, so the bytes read from the
 * file stay as they are.
 */
#include "catalogue/MatchList.h"

#include "catalogue/RecordPass.h"

#include <string.h>

std::string MatchListTitle(const ListField& field) {
    return std::string("Certain items, found by ") + field.name;
}

bool PatternOccurs(std::string_view field, std::string_view pattern) {
    // Answered here so that memmem is not handed the null pointer an empty view may have.
    if (pattern.empty()) return true;
    return memmem(field.data(), field.size(), pattern.data(), pattern.size()) != nullptr;
}

FieldMatcher::FieldMatcher(Field field, std::string_view pattern, const ByteFold* fold)
    : layout(LayoutOf(field)), fold(fold), pattern(pattern) {
    // this-> picks the member, the matcher's own copy; the parameter of the same name is a view of
    // the caller's bytes.
    if (fold) FoldInPlace(this->pattern, *fold);
}

bool FieldMatcher::Matches(const std::uint8_t* record) {
    std::string_view text(reinterpret_cast<const char*>(record) + layout.offset,
                          static_cast<std::size_t>(layout.width));
    if (fold) {
        // The string's room is reused from record to record, and text then points into it until
        // the next call.
        folded.assign(text);
        FoldInPlace(folded, *fold);
        text = folded;
    }
    return PatternOccurs(text, pattern);
}

namespace {

// Calls found(r) for every record r whose field contains the pattern, in record order.
template <typename Found>
void PassOverMatches(InventoryFile& inventory, Field field, std::string_view pattern,
                     const ByteFold* fold, const std::function<void()>& stepPoint, Found&& found) {
    FieldMatcher matcher(field, pattern, fold);
    PassOverRecords(inventory, stepPoint, [&](int r, const std::uint8_t* record) {
        if (matcher.Matches(record)) found(r);
    });
}

} // namespace

std::vector<std::int32_t> MatchingItemList(InventoryFile& inventory, Field field,
                                           std::string_view pattern, const ByteFold* fold,
                                           const std::function<void()>& stepPoint) {
    std::vector<std::int32_t> found;
    PassOverMatches(inventory, field, pattern, fold, stepPoint,
                    [&found](int r) { found.push_back(r); });
    return found;
}

void ForEachMatch(InventoryFile& inventory, Field field, std::string_view pattern,
                  const ByteFold* fold, const std::function<void()>& stepPoint,
                  const std::function<void(int)>& found) {
    PassOverMatches(inventory, field, pattern, fold, stepPoint, found);
}
