#pragma once
// The two orders a list can be put in, and the search that goes with each. The original
// order is the list view's of old: bytes at full width, the Shell sort's ties, a search
// where case and accents count. The natural order is the one the catalogue page and the
// tapes use: letters without case or accents, numbers by value (T-2 before T-10), equal
// keys in record order, and a search that takes case and accents alike.

#include "catalogue/ByteFold.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ListOrder { Original, Natural };

// The environment variable that chooses the order of the screens and the shell.
inline constexpr const char* ListOrderVariable = "TAPOLOG_ORDER";

struct ListOrderName {
    ListOrder order;
    const char* name;
};
// The names the variable and --order take; the first is the default.
inline constexpr std::array<ListOrderName, 2> ListOrderNames{{
    {ListOrder::Original, "original"},
    {ListOrder::Natural, "natural"},
}};

std::optional<ListOrder> ListOrderNamed(std::string_view name);

// The order the variable's value names: the default when it is unset or empty; none when
// it names no order.
std::optional<ListOrder> ListOrderOfSetting(const char* value);

// What the variable says when it names no order, as one line.
std::string UnknownListOrder(std::string_view value);

// Accents taken off, then capitals made small: é, É and e alike.
const ByteFold& CaseAndAccentFold();

// The fold a search under the order puts the fields and the pattern through; none: the
// bytes as they are.
const ByteFold* SearchFoldOf(ListOrder order);

// The field's key in the natural order: folded as the natural search folds it, the blanks
// and NULs around it left off.
std::string NaturalKey(std::string_view stored);

// Puts the record numbers in the natural order of their keys (keys[r - 1] is record r's
// NaturalKey), equal keys in the order they came.
void SortNaturally(std::vector<std::int32_t>& items, const std::vector<std::string>& keys);
