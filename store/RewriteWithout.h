#pragma once
// Removing one record from the data file by copying every other record into Temp.Dat
// and renaming the copy over the data file, so that at every moment the directory holds
// either the old data file or the complete new one; the old one is kept as Tapolog.Bak.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"

#include <functional>
#include <string>

inline constexpr const char* TempFileName = "Temp.Dat";
inline constexpr const char* BackupFileName = "Tapolog.Bak";

// The marker written over the record being deleted once its copy is complete: "Delete"
// and 334 blanks, so that the file on disk shows which record is going.
InventoryRecord DeleteMarker();

// Records copied in one read and one write; the step point runs between two such blocks.
inline constexpr int RewriteBlockRecords = 1024;

// The file of these details has names besides the one it is used by: hard links, which a
// rewrite would part from the inventory. Tapolog.Bak in the directory does not count: a
// deletion cut short between making the backup and the rename leaves it so (unless the
// data file, named dataFileName there, is Tapolog.Bak itself).
bool HasOtherNames(FileSystem& files, int directory, const std::string& dataFileName,
                   const struct stat& data);

// Rewrites the data file dataFileName in the directory without its record skippedRecord
// (from 1), keeping the order of the others:
//  1. Temp.Dat is created afresh beside the data file with the data file's permissions (a
//     stale Temp.Dat, or a link of that name, is removed, never followed), the other
//     records are copied into it and it is flushed to disk; betweenRecords runs between
//     blocks of records (the F1 step point);
//  2. only then is the marker written over the record, and flushed;
//  3. the data file gets the second name Tapolog.Bak, in place of the previous backup
//     (unless something other than a regular file has that name: it is left alone and
//     no backup is made);
//  4. Temp.Dat is renamed over the data file, the backup gets its record back from the
//     marker, and the directory is flushed.
// Throws FileError, or DataFileRefused when the record is not there, the file has other
// names or is itself named Temp.Dat. Whatever fails before the rename, or is thrown from
// betweenRecords, Temp.Dat is removed and the data file is left as it was, without the marker.
void RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                    int skippedRecord, const std::function<void()>& betweenRecords = {});
