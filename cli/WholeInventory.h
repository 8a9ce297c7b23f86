#pragma once
// Every item of the working directory's inventory, read under the directory's lock, for
// the commands that look at the whole shelf.

#include "store/InventoryRecord.h"

#include <vector>

// The records in record order; none when there is no data file.
std::vector<InventoryRecord> ReadWholeInventory();
