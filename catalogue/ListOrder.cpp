/*
 * Turns an order's name into a ListOrder and supplies what the natural order needs: the fold for
 * searching and the folded keys for sorting. NaturalKeys must be given the records in number order
 * from 1 before SortNaturally looks keys up by record number.
 */
#include "catalogue/ListOrder.h"

#include "catalogue/AccentFold.h"
#include "catalogue/CaseFold.h"
#include "catalogue/FieldValue.h"
#include "catalogue/NaturalOrder.h"

#include <algorithm>

std::optional<ListOrder> ListOrderNamed(std::string_view name) {
    for (const ListOrderName& known : ListOrderNames)
        if (name == known.name) return known.order;
    return std::nullopt;
}

std::optional<ListOrder> ListOrderOfSetting(const char* value) {
    if (!value || !*value) return ListOrderNames[0].order;
    return ListOrderNamed(value);
}

std::string UnknownListOrder(std::string_view value) {
    std::string names;
    for (const ListOrderName& known : ListOrderNames)
        names.append(names.empty() ? "" : " or ").append(known.name);
    return std::string(ListOrderVariable) + ": '" + std::string(value) + "' is no order; it is " +
           names;
}

const ByteFold& CaseAndAccentFold() {
    // The accent goes first, then the case: É becomes E, then e.
    static const ByteFold both = ComposeFolds(Cp437AccentFold(), Cp437CaseFold());
    return both;
}

const ByteFold* SearchFoldOf(ListOrder order) {
    return order == ListOrder::Natural ? &CaseAndAccentFold() : nullptr;
}

void NaturalKeys::Add(std::string_view stored) {
    const ByteFold& fold = CaseAndAccentFold();
    for (const char c : Trimmed(stored))
        bytes.push_back(static_cast<char>(fold[static_cast<std::uint8_t>(c)]));
    // Offsets are 32-bit, so all keys together must stay below 4 GiB.
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
}

std::string_view NaturalKeys::Key(std::int32_t record) const {
    // The leading 0 in ends serves record 1. After keys "abc" and "de", ends is 0, 3, 5 and record
    // 2 is bytes 3 to 5. The view is valid only until the next Add.
    const std::uint32_t begin = ends[static_cast<std::size_t>(record - 1)];
    return std::string_view(bytes).substr(begin, ends[static_cast<std::size_t>(record)] - begin);
}

void SortNaturally(std::vector<std::int32_t>& items, const NaturalKeys& keys) {
    std::stable_sort(items.begin(), items.end(), [&keys](std::int32_t a, std::int32_t b) {
        return CompareNaturally(keys.Key(a), keys.Key(b)) < 0;
    });
}
