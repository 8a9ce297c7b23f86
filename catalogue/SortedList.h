#pragma once
// catalogue/ holds the pure computations over records that the screens and the shell
// share, below both: the sorted list (this header) and its in-memory sort (SortItemList.h,
// SortKeyTable.h), the search (MatchList.h), case folding (CaseFold.h), the one pass over
// the data file they make (RecordPass.h) and the printed listing's bytes (Listing.h). It
// stands on store/ and platform/ alone: a list is built from the records and handed back,
// so the list view and the shell show the same order by construction.
//
// The list of all items sorted by one field.

#include "catalogue/ListOrder.h"
#include "catalogue/SortKeyTable.h"
#include "store/InventoryRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class InventoryFile;

// A field a list can be built on, with the name the browsing menus give it.
struct ListField {
    Field field;
    const char* name;
};

// The fields whose row names an option of a menu (FieldRow::sortOption, findOption), in
// record order, each with that option.
template <const char* FieldRow::*Option> constexpr auto MenuFields() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FieldRow& row : FieldTable) n += row.*Option ? 1 : 0;
        return n;
    }();
    std::array<ListField, count> fields{};
    std::size_t next = 0;
    for (const FieldRow& row : FieldTable)
        if (row.*Option) fields[next++] = {row.field, row.*Option};
    return fields;
}

// The fields a list can be sorted by, in the order of the "Sort by:" menu.
inline constexpr auto SortListFields = MenuFields<&FieldRow::sortOption>();

// The title of the list of all items sorted by the field: "All items, sorted by Starring".
std::string SortedListTitle(const ListField& field);

// Reads every record of the open inventory once, makes its field the sort key (full
// width, as stored) and sorts: items gets the record numbers 1..ItemCount and keys their
// keys, both in the order the list view shows them. keys must have been created with
// ItemCount positions. stepPoint, when set, runs between blocks of records and between
// the passes of the sort. In the natural order the keys stay in record order: only the
// items are put in the list's order.
void SortItems(InventoryFile& inventory, Field field, SortKeyTable& keys,
               std::vector<std::int32_t>& items, const std::function<void()>& stepPoint = {},
               ListOrder order = ListOrder::Original);

// The most bytes of keys the shell's sorted list holds whole: an inventory's keys up to
// this are sorted in memory as the list view sorts them; beyond it (the shell's lists of
// up to MaxRecords records) no key is held whole.
inline constexpr std::size_t HeldKeyBytes = 8u << 20;

// The record numbers of every item of the open inventory in the order of the list sorted
// by the field, as SortItems leaves them, in memory bounded by the numbers and by
// heldKeyBytes of keys. The natural order holds each key, its padding left off.
std::vector<std::int32_t> SortedItemList(InventoryFile& inventory, Field field,
                                         ListOrder order = ListOrder::Original,
                                         std::size_t heldKeyBytes = HeldKeyBytes);
