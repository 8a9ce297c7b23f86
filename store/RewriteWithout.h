#pragma once
// Changing the data file by writing the new one whole: a deletion copies every other record
// into Temp.Dat, an import every record and its own after them, and the copy is renamed
// over the data file, so that at every moment the directory holds either the old data file
// or the complete new one; the old one is kept as Tapolog.Bak, and a backup older than the
// last deletion or import is never left.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"

#include <cstdint>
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

// What the run knows of the data file it opened and the item it shows: a rewrite that finds
// another file under the name, another length, or other bytes in the record it leaves out
// writes nothing.
struct ExpectedDataFile {
    dev_t device;
    ino_t inode;
    off_t size;
    const std::uint8_t* record; // RecordSize bytes: the record to leave out, as shown (or null)
};

// What a rewrite did besides leaving the record out.
struct RewriteResult {
    // A close that failed after the copy was flushed, which loses nothing.
    std::vector<std::string> warnings;
    // Why no backup was made, in a few words for the bottom row ("no hard links on this
    // disk"); empty when Tapolog.Bak is the file before this deletion.
    std::string noBackup;
};

// Rewrites the data file dataFileName in the directory without its record skippedRecord
// (from 1), keeping the order of the others, and never writes the data file itself:
//  1. Temp.Dat is created afresh beside the data file with the data file's permissions (a
//     stale Temp.Dat, or a link of that name, is removed, never followed), the other
//     records are copied into it and it is flushed to disk; betweenRecords runs between
//     blocks of records (the F1 step point);
//  2. the previous backup, if any, is put aside under a name of its own
//     (".Tapolog.Bak.XXXXXX");
//  3. the data file gets the second name Tapolog.Bak (unless something other than a regular
//     file has that name: it is left alone; or the file system has no hard links);
//  4. Temp.Dat is renamed over the data file, the previous backup put aside is removed,
//     and the directory (directoryName in messages) is flushed.
// So at every moment the directory holds the old file or the new one; once the new one has
// the name, Tapolog.Bak is the old file byte for byte or there is none, never an older one.
// A failure in steps 2 to 4 before the rename puts every name back as it was and throws
// RewriteNotMade; a kill there leaves the old data file with the previous backup, none, or
// itself as Tapolog.Bak (and at worst the previous backup under its name aside).
// Throws FileError, DataFileRefused when the record is not there, the file is not a regular
// file, has other names or is itself named Temp.Dat, DataFileChanged when it is not the
// expected one or is changed during the copy, DataFileRemoved when it loses its name
// meanwhile. Whatever fails before the rename, or is thrown from betweenRecords, Temp.Dat
// is removed and the data file is left as it was.
RewriteResult RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                             int skippedRecord, const std::function<void()>& betweenRecords = {},
                             const std::string& directoryName = WorkingDirectoryName,
                             const ExpectedDataFile* expected = nullptr);

// Rewrites the data file as RewriteWithout does, with every record kept and the records
// added after the last (an import, which undo can take back). The same steps, checks and
// refusals; messages about the new file name the data file, a failure before the rename
// throws RewriteNotMade ending "nothing was imported", and a directory that cannot be
// flushed after the rename is one of the warnings: the items are imported.
RewriteResult RewriteAppending(FileSystem& files, int directory, const std::string& dataFileName,
                               const std::vector<InventoryRecord>& records,
                               const std::string& directoryName = WorkingDirectoryName,
                               const ExpectedDataFile* expected = nullptr);

// Makes the data file dataFileName, where there is none, of the records (at least one):
// written into Temp.Dat, flushed, renamed, the directory flushed. A Tapolog.Bak beside no
// data file is older than this import and goes, put aside first so that a failure before
// the rename leaves it; nothing is left as a backup.
RewriteResult WriteNewDataFile(FileSystem& files, int directory, const std::string& dataFileName,
                               const std::vector<InventoryRecord>& records,
                               const std::string& directoryName = WorkingDirectoryName);
