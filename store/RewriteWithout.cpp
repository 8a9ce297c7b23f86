#include "store/RewriteWithout.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "store/InventoryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Reads up to count bytes at offset; returns how many there were before the end.
std::size_t ReadUpTo(FileSystem& files, int fd, const std::string& name, std::uint8_t* into,
                     std::size_t count, off_t offset) {
    const TransferResult read = ReadFully(count, [&](std::size_t done, std::size_t left) {
        return files.PRead(fd, into + done, left, offset + static_cast<off_t>(done));
    });
    if (read.error != 0) throw FileError(name, "read", read.error);
    return read.done;
}

// Writes all count bytes at offset; a write that makes no progress is a full disk.
void WriteAll(FileSystem& files, int fd, const std::uint8_t* from, std::size_t count,
              off_t offset) {
    const TransferResult written = WriteFully(count, [&](std::size_t done, std::size_t left) {
        return files.PWrite(fd, from + done, left, offset + static_cast<off_t>(done));
    });
    if (written.error != 0) throw FileError(TempFileName, "write", written.error);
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

void RewriteWithout(FileSystem& files, int directory, const std::string& dataFileName,
                    int skippedRecord, const std::function<void()>& betweenRecords) {
    const int dataFd = files.OpenAt(directory, dataFileName.c_str(), O_RDONLY, 0);
    if (dataFd < 0) throw FileError(dataFileName, "open", errno);
    Source source{files, dataFd};
    struct stat info;
    if (files.FStat(dataFd, &info) != 0) throw FileError(dataFileName, "examine", errno);
    const int count = InventoryFile::CountRecords(info.st_size);
    if (skippedRecord < 1 || skippedRecord > count)
        throw DataFileRefused(dataFileName + " holds no record " + std::to_string(skippedRecord) +
                              " to delete: it was changed outside Tapolog");

    Copy copy{files, directory};
    copy.fd = OpenTempFile(files, directory, info.st_mode & 0777);
    copy.exists = true;

    std::vector<std::uint8_t> block(static_cast<std::size_t>(RewriteBlockRecords) * RecordSize);
    off_t written = 0;
    for (int first = 1; first <= count; first += RewriteBlockRecords) {
        if (betweenRecords) betweenRecords();
        const int records = std::min(RewriteBlockRecords, count - first + 1);
        std::size_t bytes = static_cast<std::size_t>(records) * RecordSize;
        const std::size_t got = ReadUpTo(files, dataFd, dataFileName, block.data(), bytes,
                                         static_cast<off_t>(first - 1) * RecordSize);
        // A last record cut short reads as NUL bytes, as ReadRecord gives it.
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(got),
                  block.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
        if (skippedRecord >= first && skippedRecord < first + records) {
            const std::size_t at = static_cast<std::size_t>(skippedRecord - first) * RecordSize;
            std::memmove(block.data() + at, block.data() + at + RecordSize,
                         bytes - at - RecordSize);
            bytes -= RecordSize;
        }
        WriteAll(files, copy.fd, block.data(), bytes, written);
        written += static_cast<off_t>(bytes);
    }

    if (files.FSync(copy.fd) != 0) throw FileError(TempFileName, "flush", errno);
    const int closing = copy.fd;
    copy.fd = -1;
    if (files.Close(closing) != 0 && errno != EINTR) throw FileError(TempFileName, "close", errno);
    if (files.RenameAt(directory, TempFileName, dataFileName.c_str()) != 0)
        throw FileError(TempFileName, "rename", errno);
    copy.exists = false;
    // Some file systems cannot flush a directory (EINVAL); there is nothing to wait for.
    if (files.FSync(directory) != 0 && errno != EINVAL)
        throw FileError(DirectoryName, "flush", errno);
}
