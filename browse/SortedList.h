#pragma once
// The list of all items sorted by one field.

#include "store/InventoryRecord.h"

struct Tapolog;

// BuildSortedList: with "Sorting... " on row 25 and F1 held, reads every record once,
// makes its field the sort key (full width, as stored), and sorts the list; a held F1
// opens the help once afterwards. Expects the list created with ItemCount positions.
void BuildSortedList(Tapolog& t, Field field);
