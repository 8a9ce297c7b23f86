#pragma once
// JSON from other programs read back into each item's values.

#include "exchange/Columns.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of a JSON array of objects keyed by field names; numbers and true and false
// are taken as their text, null as an empty value.
TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules);
