#pragma once
// JSON from other programs read back into each item's values.

#include "exchange/Columns.h"
#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of a JSON array of objects keyed by field names, or of an object that holds
// such an array (the key it is under noted); numbers and true and false are taken as their
// text, null as an empty value, an array of them as its values joined with "; ". Items
// that share a line are named in problems by their place ("item 3"). With store, each item is
// stored as soon as it is read (StoreAsRead), and the reading stops once they are full.
TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store = nullptr);

// The items of JSON Lines, one object a line, taken as ReadJsonItems takes each; a line that
// is no JSON is a problem of its own.
TextItems ReadJsonLines(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store = nullptr);

// Both read the text through RapidJSON's events, which come fast; a text (or a line) it
// refuses is read again by nlohmann::json, whose problem is the one told. These are the
// same readings through nlohmann::json alone: the reference the fast reading is tested
// against.
TextItems ReadJsonItemsPlainly(std::string_view text, const ColumnRules& rules,
                               const ImportOptions* store = nullptr);
TextItems ReadJsonLinesPlainly(std::string_view text, const ColumnRules& rules,
                               const ImportOptions* store = nullptr);

// Whether UTF-8 text is JSON Lines: its first line one whole object, and more lines after.
bool LooksLikeJsonLines(std::string_view text);
