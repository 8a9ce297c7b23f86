#include "cli/Import.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <cerrno>
#include <csignal>

namespace {

// Holds back the signals that would end the process (Ctrl-C, SIGTERM, a hang-up ...) for as
// long as it lives, so that an import they stop has appended every item or none; one that
// came meanwhile ends the process when it goes.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        // What a fault raises cannot wait.
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
            sigdelset(&held, fault);
        sigprocmask(SIG_BLOCK, &held, &before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t before;
};

} // namespace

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

ReadItemsResult ImportText(int directory, FileSystem& files, DataFormat format,
                           std::string_view text, std::string_view source, bool check) {
    ReadItemsResult items = ReadItems(format, text, source);
    InventoryFile inventory(files, directory);
    const bool existed = inventory.OpenForReading();
    const int before = inventory.ItemCount;
    inventory.Close();
    const std::size_t after = static_cast<std::size_t>(before) + items.records.size();
    if (items.Ok() && after > static_cast<std::size_t>(MaxItemCount)) {
        items.problems.push_back(std::string(source) + ": " + std::to_string(items.records.size()) +
                                 (items.records.size() == 1 ? " item" : " items") + " would make " +
                                 std::to_string(after) + " on file, at most " +
                                 std::to_string(MaxItemCount));
        items.problemCount = 1;
        items.records.clear();
    }
    if (!items.Ok() || check || items.records.empty()) return items;

    inventory.Open();
    const SignalsHeld held;
    try {
        AppendRecords(inventory, items.records);
    } catch (...) {
        // A data file made for this import goes again with it.
        if (!existed) inventory.CloseAndRemoveIfEmpty();
        throw;
    }
    inventory.Close();
    return items;
}
