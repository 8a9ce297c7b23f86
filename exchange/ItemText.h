#pragma once
// Items as text for other programs: CSV with a header row of the field names, or a JSON
// array of objects keyed by them; and such text read back into records.

#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The records in their order, every field as ExportedValue gives it: CSV with a header row,
// or a JSON array of objects.
std::string CsvItemsText(std::span<const InventoryRecord> records);
std::string JsonItemsText(std::span<const InventoryRecord> records);

// What reading a file of items gave: the records in the file's order, or the problems
// found, each "SOURCE:LINE: what is wrong" (at most MaxReportedProblems of them; the
// count of all is in problemCount).
struct ReadItemsResult {
    std::vector<InventoryRecord> records;
    std::vector<std::string> problems;
    int problemCount = 0;
    // What went wrong after the items were safe on disk (a failed close): told, not failed.
    std::vector<std::string> warnings;
    bool Ok() const { return problemCount == 0; }
};

inline constexpr int MaxReportedProblems = 20;

// Columns (CSV) or keys (JSON) are matched by field name in any order, a missing one is an
// empty field; each value is stored as the add form stores it. source names the text in
// the problems. Records only when there is no problem.
ReadItemsResult ReadCsvItems(std::string_view text, std::string_view source);
ReadItemsResult ReadJsonItems(std::string_view text, std::string_view source);
