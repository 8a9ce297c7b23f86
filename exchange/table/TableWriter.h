#pragma once
// Items in chosen columns as a table to be read in a terminal, fitted to its width. Values
// are the fields as ListedValue gives them.

#include "catalogue/RecordSource.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>

// A header line of the columns' shell names (show, label), then one item a line: each column
// as wide as its longest value, the widest cut down in turn until the line fits the width
// (a cut value ends in "…"), the columns two blanks apart, no blanks at the end of a line.
// Two passes over the records: one for the widths, one for the lines, written to out.
void WriteItemsTable(const RecordSource& records, std::span<const Field> columns, int width,
                     TextSink& out);
