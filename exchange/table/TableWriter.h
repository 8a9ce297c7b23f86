#pragma once
// Items in chosen columns, to be read in a terminal or handed on: a table fitted to a
// width, tab-separated values, and CSV and JSON of just those columns. Values are the
// fields as ExportedValue gives them, named by their labels.

#include "store/InventoryRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The fields' names for --columns, separated by commas ("show,label,length"), as fields;
// nothing when a name is no field's (it is in unknown).
std::optional<std::vector<Field>> ColumnsNamed(std::string_view names, std::string& unknown);

// A header line of the columns' shell names (show, label), then one item a line: each column
// as wide as its
// longest value, the widest cut down in turn until the line fits the width (a cut value
// ends in "…"), the columns two blanks apart, no blanks at the end of a line.
std::string ItemsTable(std::span<const InventoryRecord> records, std::span<const Field> columns,
                       int width);

// A header line of the columns' names, then one item a line, the values separated by tabs
// (no glyph is a tab or a line break, so nothing needs quoting).
std::string ItemsTsv(std::span<const InventoryRecord> records, std::span<const Field> columns);

// CSV (CR LF line ends, the delimiter given) and a JSON array of objects, of those columns.
std::string ColumnsCsv(std::span<const InventoryRecord> records, std::span<const Field> columns,
                       char delimiter = ',');
std::string ColumnsJson(std::span<const InventoryRecord> records, std::span<const Field> columns);
