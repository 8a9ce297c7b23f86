#pragma once
// The catalogue of the whole inventory as one web page to open from a file or put on any
// web server: every item in a table in record order, then the tapes with their totals.
// The page is whole in itself: no request leaves it, and its Content-Security-Policy allows
// only its own style sheet and scripts (by their hashes), no inline handler and nothing
// from elsewhere. Every field's text is escaped. Its script adds a search, sorting by a
// column and a switch between the items and the tapes; without it the tables are there.

#include "catalogue/TapeTotals.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>

// Written to out as it is made, with two passes over the records (the tapes, the items).
void WriteHtmlCatalogue(const RecordSource& records, const TapeLengths& lengths, TextSink& out);
std::string HtmlCatalogue(std::span<const InventoryRecord> records, const TapeLengths& lengths);

// The text with &, <, >, " and ' written as HTML's character references.
std::string HtmlEscaped(std::string_view text);
