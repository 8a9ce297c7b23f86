#pragma once
// The in-memory sort of a list by its keys.

#include "catalogue/SortKeyTable.h"

#include <cstdint>
#include <functional>
#include <vector>

// Sorts positions 1..n of keys ascending (bytes compared as unsigned codes at the keys'
// full width), carrying items along: a Shell sort with halving gaps whose exchanges, and
// so the order it leaves among equal keys, are always the same. betweenPasses, when set,
// runs before each pass of a new gap (a step point for the keyboard).
void SortItemList(SortKeyTable& keys, std::vector<std::int32_t>& items, int n,
                  const std::function<void()>& betweenPasses = {});
