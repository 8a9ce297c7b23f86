#include "store/InventoryFile.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

InventoryFile::InventoryFile(FileSystem& files, int directory)
    : files(files), directory(directory) {}

InventoryFile::~InventoryFile() {
    if (fd >= 0) files.Close(fd);
}

int InventoryFile::CountRecords(std::int64_t bytes) {
    std::int64_t records = bytes / RecordSize;
    const std::int64_t rest = bytes % RecordSize;
    if (rest * 2 > RecordSize || (rest * 2 == RecordSize && records % 2 == 1)) ++records;
    return static_cast<int>(std::min<std::int64_t>(records, 0x7FFFFFFF));
}

std::string InventoryFile::ResolveName() const {
    struct stat info;
    if (fstatat(directory, DefaultDataFileName, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return DefaultDataFileName;
    // A data file from a case-insensitive disk (TAPOLOG.DAT) is used under its own name.
    const int scan = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) return DefaultDataFileName;
    DIR* entries = fdopendir(scan);
    if (!entries) {
        ::close(scan);
        return DefaultDataFileName;
    }
    std::string found = DefaultDataFileName;
    while (const dirent* entry = readdir(entries)) {
        if (strcasecmp(entry->d_name, DefaultDataFileName) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(entries);
    return found;
}

void InventoryFile::Open() {
    if (fd >= 0) Close();
    DataFileName = ResolveName();
    fd = files.OpenAt(directory, DataFileName.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) throw FileError(DataFileName, "open", errno);
    struct stat info;
    if (files.FStat(fd, &info) != 0) throw FileError(DataFileName, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw FileError(DataFileName, "open", EINVAL);
    ItemCount = CountRecords(info.st_size);
}

bool InventoryFile::OpenForReading() {
    if (fd >= 0) Close();
    ItemCount = 0;
    DataFileName = ResolveName();
    fd = files.OpenAt(directory, DataFileName.c_str(), O_RDONLY, 0);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw FileError(DataFileName, "open", errno);
    }
    struct stat info;
    if (files.FStat(fd, &info) != 0) throw FileError(DataFileName, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw FileError(DataFileName, "open", EINVAL);
    ItemCount = CountRecords(info.st_size);
    return true;
}

void InventoryFile::ReadRecords(int first, int count, std::uint8_t* into) {
    const std::size_t total = static_cast<std::size_t>(count) * RecordSize;
    const off_t start = static_cast<off_t>(first - 1) * RecordSize;
    const TransferResult read = ReadFully(total, [&](std::size_t done, std::size_t left) {
        return files.PRead(fd, into + done, left, start + static_cast<off_t>(done));
    });
    if (read.error != 0) throw FileError(DataFileName, "read", read.error);
    std::fill(into + read.done, into + total, 0);
}

void InventoryFile::ReadRecord(int n) {
    ReadRecords(n, 1, RecordBuffer.data());
}

void InventoryFile::WriteRecord(int n) {
    struct stat info;
    if (files.FStat(fd, &info) != 0) throw FileError(DataFileName, "examine", errno);
    const off_t offset = static_cast<off_t>(n - 1) * RecordSize;
    const TransferResult written =
        WriteFully(RecordBuffer.size(), [&](std::size_t done, std::size_t left) {
            return files.PWrite(fd, RecordBuffer.data() + done, left,
                                offset + static_cast<off_t>(done));
        });
    if (written.error != 0) {
        // An append that did not go through whole is taken back.
        if (offset + static_cast<off_t>(RecordSize) > info.st_size)
            files.FTruncate(fd, info.st_size);
        throw FileError(DataFileName, "write", written.error);
    }
    if (files.FSync(fd) != 0) {
        const int error = errno;
        if (offset + static_cast<off_t>(RecordSize) > info.st_size)
            files.FTruncate(fd, info.st_size);
        throw FileError(DataFileName, "write", error);
    }
}

void InventoryFile::Close() {
    if (fd < 0) return;
    const int closing = fd;
    fd = -1;
    if (files.Close(closing) != 0 && errno != EINTR) throw FileError(DataFileName, "close", errno);
}

void InventoryFile::Remove() {
    Close();
    if (files.UnlinkAt(directory, DataFileName.c_str()) != 0 && errno != ENOENT)
        throw FileError(DataFileName, "delete", errno);
}
