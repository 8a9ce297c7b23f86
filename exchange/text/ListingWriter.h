#pragma once
// The printed listing as text for a terminal or a file: the page format the printer
// receives, in UTF-8 with its rules as rules.

#include "exchange/Formats.h"

// The listing of the items under the list's title, as the print dialog's "All" prints the
// list, written to out an item at a time; nothing for no items.
void WriteListingUtf8(const ItemsToWrite& items, TextSink& out);
