#pragma once
// Items as text for other programs: CSV with a header row of the field names, or a JSON
// array of objects keyed by them; and such text read back into each item's values.

#include "exchange/Columns.h"
#include "exchange/ReadItems.h"
#include "exchange/Encodings.h"
#include "exchange/TextItems.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The records in their order, every field as ExportedValue gives it: CSV with a header row
// (UTF-8, comma-separated), or a JSON array of objects.
std::string CsvItemsText(std::span<const InventoryRecord> records);
std::string JsonItemsText(std::span<const InventoryRecord> records);

// CSV as older spreadsheet programs read it: the delimiter, the encoding, and a byte-order
// mark before it all.
struct CsvDialect {
    char delimiter = ',';
    bool byteOrderMark = false;
};

// What writing the records gave: the text, or each field the encoding cannot hold
// ("item N: field "NAME" holds ..."), at most MaxReportedProblems of them (problemCount
// counts all); replaced counts the characters written as their stand-ins.
struct WrittenItems {
    std::string text;
    std::vector<std::string> problems;
    int problemCount = 0;
    int replaced = 0;
};

// The records as CSV in the encoder's encoding.
WrittenItems ItemsCsv(std::span<const InventoryRecord> records, const CsvDialect& dialect,
                      const TextEncoder& encoder);

// The items of CSV text (UTF-8) with the delimiter given: the header row names the
// columns in any order; an empty header over an empty column is left out. With store, each
// item is stored as soon as it is read, into the result's stored items.
TextItems ReadCsvItems(std::string_view text, char delimiter, const ColumnRules& rules,
                       const StoreOptions* store = nullptr);

// The items of a JSON array of objects keyed by field names; numbers and true and false
// are taken as their text, null as an empty value.
TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules);
