#pragma once
// Items as CSV for other programs: a header row of the field names, then one item a row.

#include "exchange/Encodings.h"
#include "exchange/WrittenItems.h"
#include "exchange/csv/CsvDialect.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <vector>

// The records in their order, every field as ExportedValue gives it, with a header row
// (UTF-8, comma-separated).
std::string CsvItemsText(std::span<const InventoryRecord> records);

// The records as CSV in the encoder's encoding.
WrittenItems ItemsCsv(std::span<const InventoryRecord> records, const CsvDialect& dialect,
                      const TextEncoder& encoder);

// CSV (CR LF line ends, UTF-8, the dialect's delimiter and formulas) of those columns only.
std::string ColumnsCsv(std::span<const InventoryRecord> records, std::span<const Field> columns,
                       const CsvDialect& dialect = {});
