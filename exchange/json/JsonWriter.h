#pragma once
// Items as JSON for other programs: an array of objects keyed by the field names.

#include "store/InventoryRecord.h"

#include <span>
#include <string>

// The records in their order, every field as ExportedValue gives it.
std::string JsonItemsText(std::span<const InventoryRecord> records);

// The same of those columns only.
std::string ColumnsJson(std::span<const InventoryRecord> records, std::span<const Field> columns);
