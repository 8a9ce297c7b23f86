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

// The keys of records 1, 2, ... in the natural order, back to back in one block (a list of
// a million keys takes their bytes and four more each): each field folded as the natural
// search folds it, the blanks and NULs around it left off.
class NaturalKeys {
  public:
    // Adds the key of the next record from its stored field.
    void Add(std::string_view stored);
    std::string_view Key(std::int32_t record) const;

  private:
    std::string bytes;
    std::vector<std::uint32_t> ends{0}; // record r's key is bytes[ends[r - 1], ends[r])
};

// Puts the record numbers in the natural order of their keys, equal keys in the order they
// came.
void SortNaturally(std::vector<std::int32_t>& items, const NaturalKeys& keys);
