#pragma once
// A directory prepared for a rewrite of the data file, and the check that what it holds
// afterwards is one of the states a rewrite may leave.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"
#include "tests/support/TestRun.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Records that differ in every field, so that a record out of place or cut shows.
std::vector<InventoryRecord> NumberedRecords(int count);
// The records without number n (from 1).
std::string BytesWithout(const std::vector<InventoryRecord>& records, int n);
// A real item titled "Delete", every other field blank: never taken for the one going.
InventoryRecord TitledDelete();

// A file layer that cannot flush a directory (EIO), as a failing disk may refuse.
class DirectoryCannotFlush : public FileSystem {
  public:
    int FSync(int fd) override;
};

struct RewriteDir {
    explicit RewriteDir(std::vector<InventoryRecord> records);
    ~RewriteDir();
    RewriteDir(const RewriteDir&) = delete;
    RewriteDir& operator=(const RewriteDir&) = delete;

    std::filesystem::path DataFile() const { return dir.Path() / "Tapolog.Dat"; }
    std::filesystem::path TempFile() const { return dir.Path() / "Temp.Dat"; }
    std::filesystem::path BackupFile() const { return dir.Path() / "Tapolog.Bak"; }
    // A file of somebody else's beside the data file, which no rewrite may touch.
    std::filesystem::path OtherFile() const { return dir.Path() / "Other.Dat"; }
    std::string DataBytes() const { return ReadFileBytes(DataFile()); }

    // Empty when the directory holds the old data file byte for byte or the new one without
    // record n, Temp.Dat at most beside it (only if tempAllowed), and the other file
    // untouched; beside the new data file Tapolog.Bak holding the old one byte for byte,
    // beside the old one Tapolog.Bak as that or as the previous backup, or none. With a
    // previous backup, names it was put aside under (".Tapolog.Bak.XXXXXX") may be left,
    // holding it or nothing. Otherwise what is wrong.
    std::string CheckState(int n, bool tempAllowed,
                           const std::optional<std::string>& previous = std::nullopt) const;

    TempDir dir;
    int fd; // the directory, open
    std::vector<InventoryRecord> records;
    std::string otherBytes;
};
