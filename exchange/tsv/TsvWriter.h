#pragma once
// Items in chosen columns as tab-separated values, to be handed on to other programs.
// Values are the fields as ListedValue gives them, named by their labels.

#include "catalogue/RecordSource.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>

// A header line of the columns' names, then one item a line, the values separated by tabs
// (no glyph is a tab or a line break, so nothing needs quoting).
void WriteItemsTsv(const RecordSource& records, std::span<const Field> columns, TextSink& out);
