#pragma once
// Items as CSV for other programs: a header row of the field names, then one item a row.

#include "exchange/Encodings.h"
#include "exchange/WrittenItems.h"
#include "exchange/csv/CsvDialect.h"
#include "catalogue/RecordSource.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <vector>

// The records in their order, every field as ExportedValue gives it, with a header row
// (UTF-8, comma-separated).
std::string CsvItemsText(std::span<const InventoryRecord> records);

// The records as CSV in the encoder's encoding, written to out as they are made; the
// problems are told, and out holds text up to the end, problems or not.
WrittenItems WriteItemsCsv(const RecordSource& records, const CsvDialect& dialect,
                           const TextEncoder& encoder, TextSink& out);
// The same whole, in the result's text: none at all when there is a problem.
WrittenItems ItemsCsv(std::span<const InventoryRecord> records, const CsvDialect& dialect,
                      const TextEncoder& encoder);

// CSV (CR LF line ends, UTF-8, the dialect's delimiter and formulas) of those columns only.
void WriteColumnsCsv(const RecordSource& records, std::span<const Field> columns,
                     const CsvDialect& dialect, TextSink& out);
