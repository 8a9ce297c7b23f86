#include "store/AppendRecords.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <cerrno>
#include <sys/stat.h>

void AppendRecords(InventoryFile& inventory, const std::vector<InventoryRecord>& records) {
    FileSystem& files = inventory.Files();
    const int fd = inventory.Descriptor();
    const std::string& name = inventory.DataFileName;
    struct stat info;
    if (files.FStat(fd, &info) != 0) throw FileError(name, "examine", errno);
    const off_t offset = static_cast<off_t>(inventory.ItemCount) * RecordSize;
    // A damaged file's piece of a record beyond the last item is written over: keep it.
    std::string piece;
    if (info.st_size > offset) {
        piece.resize(static_cast<std::size_t>(info.st_size - offset));
        const TransferResult read = ReadFully(piece.size(), [&](std::size_t done,
                                                                std::size_t count) {
            return files.PRead(fd, piece.data() + done, count, offset + static_cast<off_t>(done));
        });
        if (read.error != 0) throw FileError(name, "read", read.error);
    }
    const auto takeBack = [&] {
        if (!piece.empty()) files.PWrite(fd, piece.data(), piece.size(), offset);
        files.FTruncate(fd, info.st_size);
        files.FSync(fd);
    };
    const std::uint8_t* bytes = records.front().data();
    const TransferResult written =
        WriteFully(records.size() * RecordSize, [&](std::size_t done, std::size_t count) {
            return files.PWrite(fd, bytes + done, count, offset + static_cast<off_t>(done));
        });
    int error = written.error;
    if (error == 0 && files.FSync(fd) != 0) error = errno;
    if (error != 0) {
        takeBack();
        throw FileError(name, "write", error);
    }
    inventory.ItemCount += static_cast<int>(records.size());
}
