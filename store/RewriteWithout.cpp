#include "store/RewriteWithout.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "store/ContentLock.h"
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

// Whether a failed link says that the file system gives no file a second name (FAT, some
// network and FUSE file systems; EOPNOTSUPP is also ENOTSUP) rather than that this one could
// not be made.
bool NoHardLinks(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == EXDEV ||
           error == ENOSYS;
}

// Gives the previous backup a name of its own beside it, so that it can be put back if the
// deletion is given up. The name is made as an empty file first, so that the rename takes
// nobody's file. Returns the name; throws RewriteNotMade, with nothing changed.
std::string PutBackupAside(FileSystem& files, int directory, const std::string& outcome) {
    for (int attempt = 0;; ++attempt) {
        const std::string aside = FreshNameBeside(BackupFileName);
        const int fd =
            files.OpenAt(directory, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100) continue;
            throw RewriteNotMade(BackupFileName, "replace", errno, outcome);
        }
        files.Close(fd); // nothing was written to it
        if (files.RenameAt(directory, BackupFileName, aside.c_str()) != 0) {
            const int error = errno;
            files.UnlinkAt(directory, aside.c_str());
            throw RewriteNotMade(BackupFileName, "replace", error, outcome);
        }
        return aside;
    }
}

// The previous backup back under its name, over whatever Tapolog.Bak is now. A failure
// here, after the one being undone, leaves it aside: nothing more can be done.
void PutBackupBack(FileSystem& files, int directory, const std::string& aside) {
    if (!aside.empty()) files.RenameAt(directory, aside.c_str(), BackupFileName);
}

// Steps 2 to 4 of the rewrite: the new file takes the data file's name, and the data file
// (data) stays as Tapolog.Bak. Returns why no backup was made (empty when it was); throws
// RewriteNotMade (ending with the outcome) with every name as it was.
std::string RenameKeepingBackup(FileSystem& files, int directory, const std::string& dataFileName,
                                const struct stat& data, ReplacementFile& copy,
                                const std::string& outcome) {
    std::string noBackup;
    std::string aside; // the previous backup while it is put aside
    bool linked = false;
    if (strcasecmp(dataFileName.c_str(), BackupFileName) == 0) {
        noBackup = "the data file is " + dataFileName;
    } else {
        struct stat previous;
        const bool present = files.StatAt(directory, BackupFileName, &previous) == 0;
        if (!present && errno != ENOENT)
            throw RewriteNotMade(BackupFileName, "examine", errno, outcome);
        const bool isTheDataFile =
            present && previous.st_dev == data.st_dev && previous.st_ino == data.st_ino;
        if (present && !S_ISREG(previous.st_mode)) {
            // Somebody's, not a backup: left alone.
            noBackup = std::string(BackupFileName) + " is not a regular file";
        } else if (!isTheDataFile) {
            // (The data file itself under that name was left by a deletion stopped after
            // the link: it is this deletion's backup already.)
            if (present) aside = PutBackupAside(files, directory, outcome);
            if (files.LinkAt(directory, dataFileName.c_str(), BackupFileName) == 0) {
                linked = true;
            } else if (NoHardLinks(errno)) {
                noBackup = "no hard links on this disk";
            } else {
                const int error = errno;
                PutBackupBack(files, directory, aside);
                throw RewriteNotMade(BackupFileName, "create", error, outcome);
            }
        }
    }
    try {
        copy.RenameOver(dataFileName);
    } catch (const FileError& failed) {
        // The old file keeps its name: the backup it was given goes again.
        if (!aside.empty())
            PutBackupBack(files, directory, aside);
        else if (linked)
            files.UnlinkAt(directory, BackupFileName);
        throw RewriteNotMade(dataFileName, "replace", failed.error, outcome);
    }
    // Should it stay, it is only a copy of an older backup under a name nobody uses.
    if (!aside.empty()) files.UnlinkAt(directory, aside.c_str());
    return noBackup;
}

// The data file under its name and its length are still those the copy was made from:
// nothing was renamed over it or written into it meanwhile.
void CheckStillTheSame(FileSystem& files, int directory, const std::string& dataFileName,
                       int source, const struct stat& copied) {
    struct stat now, named;
    if (files.FStat(source, &now) != 0) throw FileError(dataFileName, "examine", errno);
    if (files.StatAt(directory, dataFileName.c_str(), &named) != 0) {
        if (errno == ENOENT) throw DataFileRemoved(dataFileName);
        throw FileError(dataFileName, "examine", errno);
    }
    if (named.st_dev != copied.st_dev || named.st_ino != copied.st_ino ||
        now.st_size != copied.st_size || now.st_mtim.tv_sec != copied.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != copied.st_mtim.tv_nsec)
        throw DataFileChanged(dataFileName);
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

namespace {

// What a rewrite changes: the record it leaves out, or the records it adds after the last.
struct Change {
    int skippedRecord = 0; // from 1; 0: none
    const std::vector<InventoryRecord>* appended = nullptr;
    std::string outcome; // how a failure ends: "nothing was deleted"
};

// A directory whose flush failed after the rename: the change has been made, and a retry
// would make it twice.
void FlushDirectoryAfterImport(ReplacementFile& copy, const std::string& directoryName,
                               RewriteResult& result) {
    try {
        copy.FlushDirectory(directoryName);
    } catch (const FileError& error) {
        result.warnings.push_back(error.what() + std::string(" (the items are imported)"));
    }
}

RewriteResult Rewrite(FileSystem& files, int directory, const std::string& dataFileName,
                      const Change& change, const std::function<void()>& betweenRecords,
                      const std::string& directoryName, const ExpectedDataFile* expected) {
    // The new file's name would be taken from the data file itself, and a failure on the
    // way would remove it with every item in it.
    if (strcasecmp(dataFileName.c_str(), TempFileName) == 0)
        throw DataFileRefused("the data file is named " + dataFileName + ", which " +
                              (change.appended ? "an import" : "a deletion") +
                              " needs for its new file");
    // Only read: the old file is never written, so that it stays the whole inventory
    // before the change, under its name until the rename and as Tapolog.Bak after it.
    const UniqueFd source(files, files.OpenAt(directory, dataFileName.c_str(),
                                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (!source.IsOpen()) throw FileError(dataFileName, "open", errno);
    struct stat info;
    if (files.FStat(source.Get(), &info) != 0) throw FileError(dataFileName, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw DataFileRefused(NotRegularFileMessage(dataFileName, info));
    if (expected && (info.st_dev != expected->device || info.st_ino != expected->inode ||
                     info.st_size != expected->size))
        throw DataFileChanged(dataFileName);
    const int count = InventoryFile::CountRecords(info.st_size);
    const int skipped = change.skippedRecord;
    if (!change.appended && (skipped < 1 || skipped > count))
        throw DataFileRefused(dataFileName + " holds no record " + std::to_string(skipped) +
                              " to delete: it was changed outside Tapolog");
    if (HasOtherNames(files, directory, dataFileName, info))
        throw DataFileRefused(dataFileName + " has other names (hard links): a rewrite would " +
                              "part them from the inventory");

    // A stale Temp.Dat, or anybody's file or link of that name, loses the name first. The
    // import names the data file in its messages, as appending to it did.
    ReplacementFile copy(files, directory, TempFileName, info.st_mode & 0777,
                         change.appended ? dataFileName : std::string());
    std::vector<std::uint8_t> block(static_cast<std::size_t>(RewriteBlockRecords) * RecordSize);
    off_t written = 0;
    for (int first = 1; first <= count; first += RewriteBlockRecords) {
        if (betweenRecords) betweenRecords();
        const int records = std::min(RewriteBlockRecords, count - first + 1);
        std::size_t bytes = static_cast<std::size_t>(records) * RecordSize;
        ReadPadded(files, source.Get(), dataFileName, block.data(), bytes,
                   static_cast<off_t>(first - 1) * RecordSize);
        if (skipped >= first && skipped < first + records) {
            const std::size_t at = static_cast<std::size_t>(skipped - first) * RecordSize;
            if (expected && expected->record &&
                std::memcmp(block.data() + at, expected->record, RecordSize) != 0)
                throw DataFileChanged(dataFileName);
            std::memmove(block.data() + at, block.data() + at + RecordSize,
                         bytes - at - RecordSize);
            bytes -= RecordSize;
        }
        copy.Write(block.data(), bytes, written);
        written += static_cast<off_t>(bytes);
    }
    if (change.appended && !change.appended->empty())
        copy.Write(change.appended->front().data(), change.appended->size() * RecordSize, written);
    RewriteResult result;
    copy.Finish(result.warnings);
    // The old file is held exclusively from the last look at it until the new one has its
    // name: a reader that waited for it then finds the name leads elsewhere and reads the
    // new file.
    const ExclusiveWrite hold(files, source.Get());
    CheckStillTheSame(files, directory, dataFileName, source.Get(), info);
    result.noBackup =
        RenameKeepingBackup(files, directory, dataFileName, info, copy, change.outcome);
    if (change.appended)
        FlushDirectoryAfterImport(copy, directoryName, result);
    else
        copy.FlushDirectory(directoryName);
    return result;
}

} // namespace

RewriteResult RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                             int skippedRecord, const std::function<void()>& betweenRecords,
                             const std::string& directoryName, const ExpectedDataFile* expected) {
    return Rewrite(files, directory, dataFileName,
                   Change{skippedRecord, nullptr, "nothing was deleted"}, betweenRecords,
                   directoryName, expected);
}

RewriteResult RewriteAppending(FileSystem& files, int directory, const std::string& dataFileName,
                               const std::vector<InventoryRecord>& records,
                               const std::string& directoryName, const ExpectedDataFile* expected) {
    return Rewrite(files, directory, dataFileName, Change{0, &records, "nothing was imported"}, {},
                   directoryName, expected);
}

RewriteResult WriteNewDataFile(FileSystem& files, int directory, const std::string& dataFileName,
                               const std::vector<InventoryRecord>& records,
                               const std::string& directoryName) {
    const std::string outcome = "nothing was imported";
    ReplacementFile copy(files, directory, TempFileName, 0666, dataFileName);
    copy.Write(records.front().data(), records.size() * RecordSize, 0);
    RewriteResult result;
    copy.Finish(result.warnings);
    // A backup left beside no data file is older than this import: it goes with the rename.
    std::string aside;
    struct stat previous;
    if (files.StatAt(directory, BackupFileName, &previous) == 0) {
        if (S_ISREG(previous.st_mode)) aside = PutBackupAside(files, directory, outcome);
    } else if (errno != ENOENT) {
        throw RewriteNotMade(BackupFileName, "examine", errno, outcome);
    }
    try {
        copy.RenameOver(dataFileName);
    } catch (const FileError& failed) {
        PutBackupBack(files, directory, aside);
        throw RewriteNotMade(dataFileName, "create", failed.error, outcome);
    }
    if (!aside.empty()) files.UnlinkAt(directory, aside.c_str());
    FlushDirectoryAfterImport(copy, directoryName, result);
    return result;
}
