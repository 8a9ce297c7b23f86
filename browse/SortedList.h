#pragma once
// The list of all items sorted by one field.

#include "browse/SortKeyTable.h"
#include "store/InventoryRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class InventoryFile;
struct Tapolog;

// A field a list can be built on, with the name the browsing menus give it.
struct ListField {
    Field field;
    const char* name;
};

// The fields a list can be sorted by, in the order of the "Sort by:" menu.
inline constexpr std::array<ListField, 4> SortListFields{{
    {Field::ShowTitle, "Show Title"},
    {Field::EpisodeTitle, "Episode Title"},
    {Field::Starring, "Starring"},
    {Field::TapeLabel, "Tape Label/#"},
}};

// The title of the list of all items sorted by the field: "All items, sorted by Starring".
std::string SortedListTitle(const ListField& field);

// Reads every record of the open inventory once, makes its field the sort key (full
// width, as stored) and sorts: items gets the record numbers 1..ItemCount and keys their
// keys, both in the order the list view shows them. keys must have been created with
// ItemCount positions. stepPoint, when set, runs between blocks of records and between
// the passes of the sort.
void SortItems(InventoryFile& inventory, Field field, SortKeyTable& keys,
               std::vector<std::int32_t>& items, const std::function<void()>& stepPoint = {});

// The record numbers of every item of the open inventory in the order of the list sorted
// by the field.
std::vector<std::int32_t> SortedItemList(InventoryFile& inventory, Field field);

// BuildSortedList: with "Sorting... " on row 25 and F1 held, reads every record once,
// makes its field the sort key (full width, as stored), and sorts the list; a held F1
// opens the help once afterwards. Expects the list created with ItemCount positions.
void BuildSortedList(Tapolog& t, Field field);
