#include "store/RewriteWithout.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "store/InventoryFile.h"
#include "store/ReplacementFile.h"
#include "store/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <vector>

namespace {

// Reads count bytes at offset; those beyond the end of the file read as NUL, as ReadRecord
// gives a last record cut short.
void ReadPadded(FileSystem& files, int fd, const std::string& name, std::uint8_t* into,
                std::size_t count, off_t offset) {
    const TransferResult read = ReadFully(count, [&](std::size_t done, std::size_t left) {
        return files.PRead(fd, into + done, left, offset + static_cast<off_t>(done));
    });
    if (read.error != 0) throw FileError(name, "read", read.error);
    std::fill(into + read.done, into + count, 0);
}

// Gives the data file the second name Tapolog.Bak, in place of the previous backup; a
// Tapolog.Bak that is not a regular file is somebody's and is left alone. True when the
// backup was made. Nothing depends on it, so a file system without hard links, or any
// other failure, just means no backup.
bool MakeBackup(FileSystem& files, int directory, const std::string& dataFileName) {
    if (strcasecmp(dataFileName.c_str(), BackupFileName) == 0) return false;
    struct stat existing;
    if (files.StatAt(directory, BackupFileName, &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) return false;
        if (files.UnlinkAt(directory, BackupFileName) != 0 && errno != ENOENT) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    return files.LinkAt(directory, dataFileName.c_str(), BackupFileName) == 0;
}

} // namespace

bool HasOtherNames(FileSystem& files, int directory, const std::string& dataFileName,
                   const struct stat& data) {
    if (data.st_nlink <= 1) return false;
    if (data.st_nlink > 2) return true;
    // A data file that is itself named Tapolog.Bak has no backup of that name beside it.
    if (strcasecmp(dataFileName.c_str(), BackupFileName) == 0) return true;
    struct stat backup;
    return files.StatAt(directory, BackupFileName, &backup) != 0 || backup.st_dev != data.st_dev ||
           backup.st_ino != data.st_ino;
}

std::vector<std::string> RewriteWithout(FileSystem& files, int directory,
                                        const std::string& dataFileName, int skippedRecord,
                                        const std::function<void()>& betweenRecords,
                                        const std::string& directoryName) {
    // The new file's name would be taken from the data file itself, and a failure on the
    // way would remove it with every item in it.
    if (strcasecmp(dataFileName.c_str(), TempFileName) == 0)
        throw DataFileRefused("the data file is named " + dataFileName +
                              ", which a deletion needs for its new file");
    // Only read: the old file is never written, so that it stays the whole inventory
    // before the deletion, under its name until the rename and as Tapolog.Bak after it.
    const UniqueFd source(files, files.OpenAt(directory, dataFileName.c_str(),
                                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (!source.IsOpen()) throw FileError(dataFileName, "open", errno);
    struct stat info;
    if (files.FStat(source.Get(), &info) != 0) throw FileError(dataFileName, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw DataFileRefused(NotRegularFileMessage(dataFileName, info));
    const int count = InventoryFile::CountRecords(info.st_size);
    if (skippedRecord < 1 || skippedRecord > count)
        throw DataFileRefused(dataFileName + " holds no record " + std::to_string(skippedRecord) +
                              " to delete: it was changed outside Tapolog");
    if (HasOtherNames(files, directory, dataFileName, info))
        throw DataFileRefused(dataFileName + " has other names (hard links): a rewrite would " +
                              "part them from the inventory");

    // A stale Temp.Dat, or anybody's file or link of that name, loses the name first.
    ReplacementFile copy(files, directory, TempFileName, info.st_mode & 0777);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(RewriteBlockRecords) * RecordSize);
    off_t written = 0;
    for (int first = 1; first <= count; first += RewriteBlockRecords) {
        if (betweenRecords) betweenRecords();
        const int records = std::min(RewriteBlockRecords, count - first + 1);
        std::size_t bytes = static_cast<std::size_t>(records) * RecordSize;
        ReadPadded(files, source.Get(), dataFileName, block.data(), bytes,
                   static_cast<off_t>(first - 1) * RecordSize);
        if (skippedRecord >= first && skippedRecord < first + records) {
            const std::size_t at = static_cast<std::size_t>(skippedRecord - first) * RecordSize;
            std::memmove(block.data() + at, block.data() + at + RecordSize,
                         bytes - at - RecordSize);
            bytes -= RecordSize;
        }
        copy.Write(block.data(), bytes, written);
        written += static_cast<off_t>(bytes);
    }
    std::vector<std::string> warnings;
    copy.Finish(warnings);

    const bool backedUp = MakeBackup(files, directory, dataFileName);
    try {
        copy.RenameOver(dataFileName);
    } catch (const FileError&) {
        // The old file keeps its name: the second one it was just given goes again.
        if (backedUp) files.UnlinkAt(directory, BackupFileName);
        throw;
    }
    copy.FlushDirectory(directoryName);
    return warnings;
}
