#include "catalogue/SortItemList.h"

#include <bit>
#include <cstring>

namespace {

// One position of the list while it is being sorted. The exchanges move these 16 bytes
// instead of the keys themselves: the key's first eight bytes, read so that comparing
// them as numbers compares them as unsigned bytes, decide most comparisons on their own.
struct Entry {
    std::uint64_t head;
    std::int32_t key;  // 0-based row of the key in the table
    std::int32_t item; // the record number carried along
};

std::uint64_t KeyHead(const std::uint8_t* key, int width) {
    std::uint8_t first[8] = {};
    std::memcpy(first, key, static_cast<std::size_t>(width < 8 ? width : 8));
    std::uint64_t head;
    std::memcpy(&head, first, sizeof head);
    if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
    return head;
}

} // namespace

void SortItemList(SortKeyTable& keys, std::vector<std::int32_t>& items, int n,
                  const std::function<void()>& betweenPasses) {
    const int width = keys.width;
    if (n < 2 || width <= 0) return; // keys of no width are all equal: nothing is exchanged
    const std::size_t tail = width > 8 ? static_cast<std::size_t>(width - 8) : 0;
    const std::uint8_t* rest = tail > 0 ? keys.bytes.data() + 8 : nullptr;

    // entries[0] is unused so that positions count from 1, as the list's positions do.
    std::vector<Entry> entries(static_cast<std::size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        entries[static_cast<std::size_t>(p)] = {KeyHead(keys.Key(p), width), p - 1,
                                                items[static_cast<std::size_t>(p - 1)]};

    auto greater = [&](const Entry& a, const Entry& b) {
        if (a.head != b.head) return a.head > b.head;
        if (tail == 0) return false;
        return std::memcmp(rest + static_cast<std::size_t>(a.key) * static_cast<std::size_t>(width),
                           rest + static_cast<std::size_t>(b.key) * static_cast<std::size_t>(width),
                           tail) > 0;
    };

    ShellSort(entries, n, greater, betweenPasses);

    // The items and the keys end up in the order the exchanges gave them; the keys are
    // moved in place, one cycle of the permutation at a time, so no second table is needed.
    for (int p = 1; p <= n; ++p)
        items[static_cast<std::size_t>(p - 1)] = entries[static_cast<std::size_t>(p)].item;
    const std::size_t stride = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> held(stride);
    auto row = [&](int index) {
        return keys.bytes.data() + static_cast<std::size_t>(index) * stride;
    };
    for (int start = 0; start < n; ++start) {
        if (entries[static_cast<std::size_t>(start) + 1].key < 0) continue; // moved already
        std::memcpy(held.data(), row(start), stride);
        for (int to = start;;) {
            Entry& e = entries[static_cast<std::size_t>(to) + 1];
            const int from = e.key; // the row whose key belongs at this position
            e.key = -1;
            if (from == start) {
                std::memcpy(row(to), held.data(), stride);
                break;
            }
            std::memcpy(row(to), row(from), stride);
            to = from;
        }
    }
}
