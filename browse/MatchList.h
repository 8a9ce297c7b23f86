#pragma once
// The list of the items whose chosen field contains a pattern.

#include "store/InventoryRecord.h"

#include <string_view>

struct Tapolog;

// The pattern occurs in the field when its bytes appear as one contiguous run anywhere
// in the field at its full width: case and blanks count; an empty pattern occurs everywhere.
bool PatternOccurs(std::string_view field, std::string_view pattern);

// BuildMatchList: with "Searching..." on row 25 and F1 held, reads every record once and
// appends the numbers of those whose field contains the pattern to the list, in record
// order; a held F1 opens the help once afterwards. Expects ListCount 0 and room for
// ItemCount items.
void BuildMatchList(Tapolog& t, Field field, std::string_view pattern);
