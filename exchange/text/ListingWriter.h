#pragma once
// The printed listing as text for a terminal or a file: the page format the printer
// receives, in UTF-8 with its rules as rules.

#include "exchange/Formats.h"

#include <string>

// The listing of the items under the list's title, as the print dialog's "All" prints the
// list; nothing for no items.
std::string ListingUtf8(const ItemsToWrite& items);
