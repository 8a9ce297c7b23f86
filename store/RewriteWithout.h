#pragma once
// Removing one record from the data file by copying every other record into Temp.Dat
// and renaming the copy over the data file, so that at every moment the directory holds
// either the old data file or the complete new one.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"

#include <functional>
#include <string>

inline constexpr const char* TempFileName = "Temp.Dat";

// The marker written over the record being deleted before the copy starts: "Delete" and
// 334 blanks, so that the file on disk shows which record is going.
InventoryRecord DeleteMarker();

// Records copied in one read and one write; the step point runs between two such blocks.
inline constexpr int RewriteBlockRecords = 1024;

// Rewrites the data file dataFileName in the directory without its record skippedRecord
// (from 1), keeping the order of the others: a stale Temp.Dat (or a link of that name) is
// removed, never followed; the copy is created afresh beside the data file with the data
// file's permissions, flushed to disk and renamed over the data file, and the directory
// is flushed. betweenRecords runs between blocks of records (the F1 step point).
// Throws FileError; whatever fails, or is thrown from betweenRecords, Temp.Dat is removed
// and the data file is left as it was.
void RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                    int skippedRecord, const std::function<void()>& betweenRecords = {});
