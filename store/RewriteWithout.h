#pragma once
// Removing one record from the data file by copying every other record into Temp.Dat
// and renaming the copy over the data file, so that at every moment the directory holds
// either the old data file or the complete new one; the old one is kept as Tapolog.Bak.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* TempFileName = "Temp.Dat";
inline constexpr const char* BackupFileName = "Tapolog.Bak";

// Records copied in one read and one write; the step point runs between two such blocks.
inline constexpr int RewriteBlockRecords = 1024;

// The file of these details has names besides the one it is used by: hard links, which a
// rewrite would part from the inventory. Tapolog.Bak in the directory does not count: a
// deletion cut short between making the backup and the rename leaves it so (unless the
// data file, named dataFileName there, is Tapolog.Bak itself).
bool HasOtherNames(FileSystem& files, int directory, const std::string& dataFileName,
                   const struct stat& data);

// How the working directory is named in messages.
inline constexpr const char* WorkingDirectoryName = "the working directory";

// Rewrites the data file dataFileName in the directory without its record skippedRecord
// (from 1), keeping the order of the others, and never writes the data file itself:
//  1. Temp.Dat is created afresh beside the data file with the data file's permissions (a
//     stale Temp.Dat, or a link of that name, is removed, never followed), the other
//     records are copied into it and it is flushed to disk; betweenRecords runs between
//     blocks of records (the F1 step point);
//  2. the data file gets the second name Tapolog.Bak, in place of the previous backup
//     (unless something other than a regular file has that name: it is left alone and
//     no backup is made);
//  3. Temp.Dat is renamed over the data file, and the directory (directoryName in
//     messages) is flushed.
// So at every moment the directory holds the old file or the new one, and Tapolog.Bak, when
// made, is the old file byte for byte. Returns warnings: a close that failed after the copy
// was flushed, which loses nothing. Throws FileError, or DataFileRefused when the record is
// not there, the file is not a regular file, has other names or is itself named Temp.Dat.
// Whatever fails before the rename, or is thrown from betweenRecords, Temp.Dat is removed
// and the data file is left as it was.
std::vector<std::string> RewriteWithout(FileSystem& files, int directory,
                                        const std::string& dataFileName, int skippedRecord,
                                        const std::function<void()>& betweenRecords = {},
                                        const std::string& directoryName = WorkingDirectoryName);
