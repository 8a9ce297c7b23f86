#pragma once
// Importing items: read, checked whole, then appended to the data file all or none.

#include "cli/ItemText.h"
#include "store/FileSystem.h"
#include "store/InventoryFile.h"

#include <string_view>
#include <vector>

// Appends the records after the last item as the add form appends one: at the offset of
// record ItemCount + 1, flushed to disk. A write or flush that fails puts back the bytes
// it touched and the length, so the file is exactly as it was; then throws FileError.
void AppendRecords(InventoryFile& inventory, const std::vector<InventoryRecord>& records);

// Reads the items of the text; when every one fits, the inventory of the directory (a
// descriptor, its lock held by the caller) can take them all and check is false, appends
// them. The result's problems include the item limit; a data file is made only to hold
// items. A signal that would end the process waits until the append is done or undone.
// Throws FileError when the data file cannot be read or written.
ReadItemsResult ImportText(int directory, FileSystem& files, DataFormat format,
                           std::string_view text, std::string_view source, bool check);
