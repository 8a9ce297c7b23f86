#include "store/RewriteWithout.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "store/InventoryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* DirectoryName = "the working directory";

InventoryRecord MakeDeleteMarker() {
    InventoryRecord marker;
    marker.fill(' ');
    std::memcpy(marker.data(), "Delete", 6);
    return marker;
}

// The data file, open for reading while it is copied.
struct Source {
    FileSystem& files;
    int fd;
    ~Source() { files.Close(fd); }
};

// Temp.Dat while the copy is made: closed and removed again unless it was renamed.
struct Copy {
    FileSystem& files;
    int directory;
    int fd = -1;
    bool exists = false;
    ~Copy() {
        if (fd >= 0) files.Close(fd);
        if (exists) files.UnlinkAt(directory, TempFileName);
    }
};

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

// Writes all count bytes at offset; a write that makes no progress is a full disk.
void WriteAll(FileSystem& files, int fd, const std::string& name, const std::uint8_t* from,
              std::size_t count, off_t offset) {
    const TransferResult written = WriteFully(count, [&](std::size_t done, std::size_t left) {
        return files.PWrite(fd, from + done, left, offset + static_cast<off_t>(done));
    });
    if (written.error != 0) throw FileError(name, "write", written.error);
}

// The marker over the record in the data file: until the copy has become the data file,
// the record is given back if anything fails, and afterwards the backup gets it back, so
// that Tapolog.Bak is the inventory exactly as it was. Giving it back is the best that
// can be done: when that fails too, the run is already ending on the first failure.
struct Marker {
    FileSystem& files;
    int fd;
    off_t offset;
    InventoryRecord original{};
    bool written = false;
    void GiveBack() {
        if (!written) return;
        written = false;
        const TransferResult put =
            WriteFully(original.size(), [&](std::size_t done, std::size_t left) {
                return files.PWrite(fd, original.data() + done, left,
                                    offset + static_cast<off_t>(done));
            });
        if (put.error == 0) files.FSync(fd);
    }
    ~Marker() { GiveBack(); }
};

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

// Creates Temp.Dat afresh beside the data file, for writing. A Temp.Dat left by a rewrite
// that was cut short, or anybody's file or link of that name, has the name taken away from
// it first: nothing of it is read or followed.
int OpenTempFile(FileSystem& files, int directory, mode_t mode) {
    if (files.UnlinkAt(directory, TempFileName) != 0 && errno != ENOENT)
        throw FileError(TempFileName, "remove", errno);
    const int fd =
        files.OpenAt(directory, TempFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd < 0) throw FileError(TempFileName, "create", errno);
    return fd;
}

} // namespace

InventoryRecord DeleteMarker() {
    static const InventoryRecord marker = MakeDeleteMarker();
    return marker;
}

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

void RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                    int skippedRecord, const std::function<void()>& betweenRecords) {
    // The new file's name would be taken from the data file itself, and a failure on the
    // way would remove it with every item in it.
    if (strcasecmp(dataFileName.c_str(), TempFileName) == 0)
        throw DataFileRefused("the data file is named " + dataFileName +
                              ", which a deletion needs for its new file");
    const int dataFd = files.OpenAt(directory, dataFileName.c_str(), O_RDWR | O_NOFOLLOW, 0);
    if (dataFd < 0) throw FileError(dataFileName, "open", errno);
    Source source{files, dataFd};
    struct stat info;
    if (files.FStat(dataFd, &info) != 0) throw FileError(dataFileName, "examine", errno);
    const int count = InventoryFile::CountRecords(info.st_size);
    if (skippedRecord < 1 || skippedRecord > count)
        throw DataFileRefused(dataFileName + " holds no record " + std::to_string(skippedRecord) +
                              " to delete: it was changed outside Tapolog");
    if (HasOtherNames(files, directory, dataFileName, info))
        throw DataFileRefused(dataFileName + " has other names (hard links): a rewrite would " +
                              "part them from the inventory");

    Copy copy{files, directory};
    copy.fd = OpenTempFile(files, directory, info.st_mode & 0777);
    copy.exists = true;

    std::vector<std::uint8_t> block(static_cast<std::size_t>(RewriteBlockRecords) * RecordSize);
    off_t written = 0;
    for (int first = 1; first <= count; first += RewriteBlockRecords) {
        if (betweenRecords) betweenRecords();
        const int records = std::min(RewriteBlockRecords, count - first + 1);
        std::size_t bytes = static_cast<std::size_t>(records) * RecordSize;
        ReadPadded(files, dataFd, dataFileName, block.data(), bytes,
                   static_cast<off_t>(first - 1) * RecordSize);
        if (skippedRecord >= first && skippedRecord < first + records) {
            const std::size_t at = static_cast<std::size_t>(skippedRecord - first) * RecordSize;
            std::memmove(block.data() + at, block.data() + at + RecordSize,
                         bytes - at - RecordSize);
            bytes -= RecordSize;
        }
        WriteAll(files, copy.fd, TempFileName, block.data(), bytes, written);
        written += static_cast<off_t>(bytes);
    }

    if (files.FSync(copy.fd) != 0) throw FileError(TempFileName, "flush", errno);
    const int closing = copy.fd;
    copy.fd = -1;
    if (files.Close(closing) != 0 && errno != EINTR) throw FileError(TempFileName, "close", errno);

    // The new file is complete: now the data file may show which record is going.
    Marker marker{files, dataFd, static_cast<off_t>(skippedRecord - 1) * RecordSize};
    ReadPadded(files, dataFd, dataFileName, marker.original.data(), RecordSize, marker.offset);
    marker.written = true;
    const InventoryRecord deleteMarker = DeleteMarker();
    WriteAll(files, dataFd, dataFileName, deleteMarker.data(), RecordSize, marker.offset);
    if (files.FSync(dataFd) != 0) throw FileError(dataFileName, "write", errno);

    const bool backedUp = MakeBackup(files, directory, dataFileName);
    if (files.RenameAt(directory, TempFileName, dataFileName.c_str()) != 0) {
        const int error = errno;
        if (backedUp) files.UnlinkAt(directory, BackupFileName);
        throw FileError(TempFileName, "rename", error);
    }
    copy.exists = false;
    // The old file is the backup now, or has no name left and needs nothing.
    if (backedUp)
        marker.GiveBack();
    else
        marker.written = false;
    // Some file systems cannot flush a directory (EINVAL); there is nothing to wait for.
    if (files.FSync(directory) != 0 && errno != EINVAL)
        throw FileError(DirectoryName, "flush", errno);
}
