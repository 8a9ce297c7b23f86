#pragma once
// Taking back the last deletion or import: Tapolog.Bak and the data file trade names.

#include "store/FileSystem.h"

#include <string>
#include <vector>

// What an undo did: the items of the file that now is the data file and of the one that now
// is the backup, and what failed once the names were traded (the directory's flush).
struct UndoneChange {
    std::string dataFileName;  // in the working directory
    std::string realDirectory; // where the names were traded, as messages name it
    int broughtBack = 0;       // items now in the data file
    int putAside = 0;          // items now in Tapolog.Bak
    std::vector<std::string> warnings;
};

// Trades the names of the data file of the directory (a descriptor, its lock held by the
// caller) and Tapolog.Bak beside it in one step (the file a symbolic link leads to, and the
// backup beside that), so that a second undo redoes. Refused (DataFileRefused, nothing
// changed) when there is no data file, no Tapolog.Bak, a Tapolog.Bak that is not a regular
// file or is the data file itself, a data file with other hard links, or a file system that
// cannot trade two names at once (EINVAL, ENOSYS). Throws FileError when a file cannot be
// examined or the names cannot be traded.
UndoneChange UndoLastChange(FileSystem& files, int directory);
