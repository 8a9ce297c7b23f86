#pragma once
// Importing items: read, checked whole, then appended to the data file all or none.

#include "exchange/Formats.h"
#include "store/FileSystem.h"
#include "store/InventoryFile.h"

#include <string_view>
#include <vector>

// Reads the items of the file's bytes in the format; when every one fits, the inventory of
// the directory (a descriptor, its lock held by the caller) can take them all and check is
// false, appends them. The result's problems include the item limit, its warnings what was
// left out, cut or found twice and a close that failed after the items were flushed;
// duplicates are of the items on file too. A data file is made only to hold items. A signal
// that would end the process waits until the append is done or undone, from before the data
// file is made. Throws FileError when the data file cannot be read or written.
ReadItemsResult ImportText(int directory, FileSystem& files, Format format, std::string_view bytes,
                           std::string_view source, bool check, const ImportOptions& options = {});
