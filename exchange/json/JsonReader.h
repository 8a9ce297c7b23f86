#pragma once
// JSON from other programs read back into each item's values.

#include "exchange/Columns.h"
#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of a JSON array of objects keyed by field names; numbers and true and false
// are taken as their text, null as an empty value. With store, each item is stored as soon
// as it is read (StoreAsRead), and the reading stops once they are full.
TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store = nullptr);
