#pragma once
// An item's fields as text outside the program: named by their screen labels, in UTF-8,
// (StoreItems.h takes them back into the code page 437 bytes of the record).

#include "store/InventoryRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The nine fields' names outside the program, as the field table has them: their labels on
// the item form ("Show Title", ..., "Length (min)", "Key Phrases", "Comments").
const std::array<std::string, FieldCount>& FieldNames();

// The field's name, as FieldNames gives it.
const std::string& FieldName(Field field);

// The field as UTF-8: every byte as the glyph a PC shows for it (NUL as a blank), the
// trailing blanks removed; a field of blanks only keeps them, so that it comes back blank.
std::string ExportedValue(std::string_view stored);

// The field's bytes as an export writes them: without the blanks (or NULs) that pad it,
// but a field of blanks only keeps them, so that it comes back blank.
std::string_view ExportedBytes(std::string_view stored);

// The value as a table or tab-separated values show it: ExportedValue without the blanks
// that end it (a field of blanks only is empty).
std::string ListedValue(const InventoryRecord& record, Field field);
