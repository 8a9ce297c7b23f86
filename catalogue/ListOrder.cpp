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
    static const ByteFold both = ComposeFolds(Cp437AccentFold(), Cp437CaseFold());
    return both;
}

const ByteFold* SearchFoldOf(ListOrder order) {
    return order == ListOrder::Natural ? &CaseAndAccentFold() : nullptr;
}

std::string NaturalKey(std::string_view stored) {
    const ByteFold& fold = CaseAndAccentFold();
    std::string key(Trimmed(stored));
    for (char& c : key) c = static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
    return key;
}

void SortNaturally(std::vector<std::int32_t>& items, const std::vector<std::string>& keys) {
    std::stable_sort(items.begin(), items.end(), [&keys](std::int32_t a, std::int32_t b) {
        return CompareNaturally(keys[static_cast<std::size_t>(a - 1)],
                                keys[static_cast<std::size_t>(b - 1)]) < 0;
    });
}
