#include "catalogue/SortedList.h"

#include "catalogue/RecordPass.h"
#include "catalogue/SortItemList.h"

#include <algorithm>
#include <cstring>

std::string SortedListTitle(const ListField& field) {
    return std::string("All items, sorted by ") + field.name;
}

void SortItems(InventoryFile& inventory, Field field, SortKeyTable& keys,
               std::vector<std::int32_t>& items, const std::function<void()>& stepPoint,
               ListOrder order) {
    const FieldLayout layout = LayoutOf(field);
    keys.SetWidth(layout.width);
    items.resize(static_cast<std::size_t>(inventory.ItemCount));
    PassOverRecords(inventory, stepPoint, [&](int r, const std::uint8_t* record) {
        std::memcpy(keys.Key(r), record + layout.offset, static_cast<std::size_t>(layout.width));
        items[static_cast<std::size_t>(r - 1)] = r;
    });
    if (order == ListOrder::Natural) {
        NaturalKeys natural;
        for (int r = 1; r <= inventory.ItemCount; ++r) natural.Add(keys.KeyText(r));
        SortNaturally(items, natural);
        if (stepPoint) stepPoint();
        return;
    }
    SortItemList(keys, items, inventory.ItemCount, stepPoint);
}

namespace {

// One record's key as far as it is known: the rank of the keys it is still equal to, and
// its next eight bytes, read so that comparing them as numbers compares unsigned bytes.
struct RankPiece {
    std::uint32_t rank;
    std::uint32_t record; // from 0
    std::uint64_t piece;
};

std::uint64_t PieceAt(const std::uint8_t* key, int width, int at) {
    std::uint64_t piece = 0;
    for (int i = 0; i < 8; ++i) piece = piece << 8 | (at + i < width ? key[at + i] : 0u);
    return piece;
}

// The rank of each record's key among all of them, the field at full width: how many
// records have a smaller key, so that equal keys share a rank and ranks order as the keys
// do. The keys are told apart eight bytes at a time, a pass over the file for each, and
// only records still equal to another take part in the next pass: no key is held whole.
std::vector<std::uint32_t> KeyRanks(InventoryFile& inventory, FieldLayout layout) {
    const std::size_t n = static_cast<std::size_t>(inventory.ItemCount);
    std::vector<std::uint32_t> ranks(n, 0);
    std::vector<bool> settled(n, false);
    std::vector<RankPiece> pieces;
    std::size_t open = n;
    for (int at = 0; at < layout.width && open > 1; at += 8) {
        pieces.clear();
        pieces.reserve(open);
        PassOverRecords(inventory, {}, [&](int r, const std::uint8_t* record) {
            const std::size_t i = static_cast<std::size_t>(r - 1);
            if (!settled[i])
                pieces.push_back({ranks[i], static_cast<std::uint32_t>(i),
                                  PieceAt(record + layout.offset, layout.width, at)});
        });
        std::sort(pieces.begin(), pieces.end(), [](const RankPiece& a, const RankPiece& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.piece < b.piece;
        });
        // Within the records of one rank, those of a smaller piece come first.
        open = 0;
        for (std::size_t start = 0; start < pieces.size();) {
            std::size_t end = start + 1;
            while (end < pieces.size() && pieces[end].rank == pieces[start].rank) ++end;
            for (std::size_t equal = start; equal < end;) {
                std::size_t next = equal + 1;
                while (next < end && pieces[next].piece == pieces[equal].piece) ++next;
                const std::uint32_t rank =
                    pieces[start].rank + static_cast<std::uint32_t>(equal - start);
                for (std::size_t k = equal; k < next; ++k) {
                    ranks[pieces[k].record] = rank;
                    if (next - equal == 1) settled[pieces[k].record] = true;
                }
                if (next - equal > 1) open += next - equal;
                equal = next;
            }
            start = end;
        }
    }
    return ranks;
}

} // namespace

std::vector<std::int32_t> SortedItemList(InventoryFile& inventory, Field field, ListOrder order,
                                         std::size_t heldKeyBytes) {
    const int n = inventory.ItemCount;
    // Keys that fit are sorted whole, by the list view's own routine: one pass over the file
    // instead of one for each eight bytes of the key.
    if (order == ListOrder::Original &&
        static_cast<std::size_t>(n) * static_cast<std::size_t>(LayoutOf(field).width) <=
            heldKeyBytes) {
        SortKeyTable keys;
        keys.Create(n);
        std::vector<std::int32_t> items;
        SortItems(inventory, field, keys, items);
        return items;
    }
    if (order == ListOrder::Natural) {
        const FieldLayout layout = LayoutOf(field);
        NaturalKeys keys;
        std::vector<std::int32_t> items(static_cast<std::size_t>(n));
        PassOverRecords(inventory, {}, [&](int r, const std::uint8_t* record) {
            keys.Add({reinterpret_cast<const char*>(record) + layout.offset,
                      static_cast<std::size_t>(layout.width)});
            items[static_cast<std::size_t>(r - 1)] = r;
        });
        SortNaturally(items, keys);
        return items;
    }
    // The Shell sort of the list view, its keys replaced by their ranks: every comparison
    // comes out as it does on the keys, so the order, ties and all, is the same.
    std::vector<std::uint64_t> entries;
    {
        const std::vector<std::uint32_t> ranks = KeyRanks(inventory, LayoutOf(field));
        entries.resize(static_cast<std::size_t>(n) + 1);
        for (int p = 1; p <= n; ++p)
            entries[static_cast<std::size_t>(p)] =
                std::uint64_t{ranks[static_cast<std::size_t>(p - 1)]} << 32 |
                static_cast<std::uint32_t>(p);
    }
    ShellSort(entries, n, [](std::uint64_t a, std::uint64_t b) { return a >> 32 > b >> 32; }, {});
    std::vector<std::int32_t> items(static_cast<std::size_t>(n));
    for (int p = 1; p <= n; ++p)
        items[static_cast<std::size_t>(p - 1)] =
            static_cast<std::int32_t>(entries[static_cast<std::size_t>(p)] & 0xFFFFFFFFu);
    return items;
}
