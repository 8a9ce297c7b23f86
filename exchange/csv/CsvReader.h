#pragma once
// CSV from other programs read back into each item's values.

#include "exchange/Columns.h"
#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of CSV text (UTF-8) with the delimiter given: the header row names the
// columns in any order; an empty header over an empty column is left out. With store, each
// item is stored as soon as it is read, into the result's stored items (StoreAsRead), and
// the reading stops once they are full.
TextItems ReadCsvItems(std::string_view text, char delimiter, const ColumnRules& rules,
                       const ImportOptions* store = nullptr);
