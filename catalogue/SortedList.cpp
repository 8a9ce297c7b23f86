/*
 * Builds the list of all records ordered by one field. SortItems copies each record's field into
 * the key table during one pass over the file, then SortItemList reorders keys and record numbers
 * together; SortedItemList does the same with a table of its own and keeps only the numbers.
 */
#include "catalogue/SortedList.h"

#include "catalogue/RecordPass.h"
#include "catalogue/SortItemList.h"

#include <cstring>

std::string SortedListTitle(const ListField& field) {
    return std::string("All items, sorted by ") + field.name;
}

void SortItems(InventoryFile& inventory, Field field, SortKeyTable& keys,
               std::vector<std::int32_t>& items, const std::function<void()>& stepPoint) {
    const FieldLayout layout = LayoutOf(field);
    // Allocates from the count given to Create, so it must come before any key is copied in.
    keys.SetWidth(layout.width);
    items.resize(static_cast<std::size_t>(inventory.ItemCount));
    PassOverRecords(inventory, stepPoint, [&](int r, const std::uint8_t* record) {
        std::memcpy(keys.Key(r), record + layout.offset, static_cast<std::size_t>(layout.width));
        items[static_cast<std::size_t>(r - 1)] = r;
    });
    SortItemList(keys, items, inventory.ItemCount, stepPoint);
}

std::vector<std::int32_t> SortedItemList(InventoryFile& inventory, Field field) {
    SortKeyTable keys;
    keys.Create(inventory.ItemCount);
    std::vector<std::int32_t> items;
    SortItems(inventory, field, keys, items);
    return items;
}
