#pragma once
// Building the list the list view shows, on the screen: the catalogue's sort and search
// with their row-25 message, a held F1 meanwhile, and the list kept in ListState.

#include "store/InventoryRecord.h"

#include <string_view>

struct Tapolog;

// BuildSortedList: with "Sorting... " on row 25 and F1 held, reads every record once,
// makes its field the sort key (full width, as stored), and sorts the list; a held F1
// opens the help once afterwards. Expects the list created with ItemCount positions.
void BuildSortedList(Tapolog& t, Field field);

// BuildMatchList: with "Searching..." on row 25 and F1 held, reads every record once and
// appends the numbers of those whose field contains the pattern (case and accents alike
// in the natural order) to the list, in record order; a held F1 opens the help once afterwards.
// Expects ListCount 0 and room for ItemCount items.
void BuildMatchList(Tapolog& t, Field field, std::string_view pattern);
