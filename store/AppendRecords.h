#pragma once
// Appending several records to the data file at once, all or none.

#include "store/InventoryFile.h"

#include <vector>

// Appends the records after the last item as the add form appends one: at the offset of
// record ItemCount + 1, flushed to disk, as InventoryFile::WriteRecords writes them: a
// write or flush that fails puts back the bytes it went over and the length, so the file
// is exactly as it was; then throws FileError. Once the records are flushed they are the
// inventory's: a look at the file afterwards that fails becomes one of the inventory's
// Warnings, and only a file that has lost its name (DataFileRemoved) is a failure.
void AppendRecords(InventoryFile& inventory, const std::vector<InventoryRecord>& records);
