#pragma once
// The in-memory sort of a list by its keys.

#include "catalogue/SortKeyTable.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Sorts positions 1..n of keys ascending (bytes compared as unsigned codes at the keys'
// full width), carrying items along: a Shell sort with halving gaps whose exchanges, and
// so the order it leaves among equal keys, are always the same. betweenPasses, when set,
// runs before each pass of a new gap (a step point for the keyboard).
void SortItemList(SortKeyTable& keys, std::vector<std::int32_t>& items, int n,
                  const std::function<void()>& betweenPasses = {});

// That Shell sort over positions 1..n of entries (entries[0] unused), exchanging two when
// greater says the first belongs after the second. Every list sort goes through it, so
// two sorts of the same order leave equal keys alike.
template <typename Entry, typename Greater>
void ShellSort(std::vector<Entry>& entries, int n, Greater greater,
               const std::function<void()>& betweenPasses) {
    int gap = n;
    for (;;) {
        gap /= 2;
        if (gap == 0) break;
        if (betweenPasses) betweenPasses();
        for (int j = 1; j <= n - gap; ++j) {
            int p = j;
            while (greater(entries[static_cast<std::size_t>(p)],
                           entries[static_cast<std::size_t>(p + gap)])) {
                std::swap(entries[static_cast<std::size_t>(p)],
                          entries[static_cast<std::size_t>(p + gap)]);
                if (p - gap < 1) break;
                p -= gap;
            }
        }
    }
}
