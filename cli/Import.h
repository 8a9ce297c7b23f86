#pragma once
// Importing items: read, checked whole, then appended to the data file all or none.

#include "exchange/Formats.h"
#include "store/FileSystem.h"
#include "store/InventoryFile.h"

#include <string_view>
#include <vector>

// What an import did: the items, and the stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// that came while they were appended, held back until they were, 0 when none came.
struct ImportedItems : ReadItemsResult {
    int stopSignal = 0;
    bool readOnly = false; // the data file can be read but not written: nothing was
};

// Reads the items of the file's bytes in the format; when every one fits, the inventory of
// the directory (a descriptor, its lock held by the caller) can take them all and check is
// false, writes the data file anew with them after its items, the old one kept as
// Tapolog.Bak (RewriteAppending), or makes it of them where there is none. The result's problems
// include the item limit, its warnings what was left out, cut or found twice, and a close or a look
// at the file that failed after the items were flushed, and a backup that could not be made;
// duplicates are of the items on file too. A data file is made only to hold items. A signal that
// would end the process waits until the append is done or undone, from before the data file is
// made; a stop signal that came meanwhile is taken and given back in the result, to be told and
// honoured by HonourStopSignal once the import is reported. A data file that cannot be written
// is read-only in the result, its items read and checked all the same and none written. Throws
// FileError when the data file cannot be read or written, RewriteNotMade when the backup cannot be
// made as this import's, and what RewriteAppending throws.
ImportedItems ImportText(int directory, FileSystem& files, Format format, std::string_view bytes,
                         std::string_view source, bool check, const ImportOptions& options = {});

// Says on standard error that the signal stopped the command after the import, then lets it
// end the process as it would have; returns the status of a process it ended when it does
// not end it (its handler returned).
int HonourStopSignal(int signal);
