#pragma once
// Items from outside stored as the add form stores typed values, with the two ways forward
// for values that do not fit as they are: the nearest characters that code page 437
// holds, and values cut to their field's width.

#include "exchange/TextItems.h"
#include "store/InventoryRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct StoreOptions {
    // Characters the code page lacks become their stand-ins, line breaks and tabs blanks.
    bool transliterate = false;
    bool truncate = false;     // values longer than their field are cut to its width
    bool everyWarning = false; // every value cut is kept to be told, not only the first few
};

// One value as its field stores it: padded with blanks, empty or one blank stored as "n/a".
struct StoredField {
    std::string bytes;
    int replaced = 0; // characters put as their stand-ins
    int blanked = 0;  // line breaks and tabs put as blanks
    int cutFrom = 0;  // the length in characters of a value that was cut, or 0
};

// The value as the field stores it. Nullopt and the reason in problem when it does not fit:
// not UTF-8 (the byte named, with the way to give the file's encoding), a control
// character, a character that code page 437 cannot hold, too long (each naming the option
// that would take it).
std::optional<StoredField> StoreValue(std::string_view utf8, Field field,
                                      const StoreOptions& options, std::string& problem);

// Every item's values stored; a field the item leaves out is stored as an empty one.
StoredItems StoreItems(std::span<const TextItem> items, const StoreOptions& options);

// As StoreItems, one more item stored at the end of into: left out when it does not fit, is
// a duplicate into is skipping or into is full already; into is full once it holds more
// than its room.
void StoreItem(const TextItem& item, const StoreOptions& options, StoredItems& into);
