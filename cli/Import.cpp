#include "cli/Import.h"

#include "platform/Errors.h"
#include "platform/SafeText.h"
#include "store/RewriteWithout.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// The signals that stop a command, which an import tells of when they come during its append.
constexpr int StopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Holds back the signals that would end the process (Ctrl-C, SIGTERM, a hang-up ...) for as
// long as it lives, so that an import they stop has appended every item or none; one that
// came meanwhile and is not taken ends the process when it goes.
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

    // Takes every stop signal that came while held and would have ended the process (one
    // ignored, or held back already before, is left as it is): the first of them, 0 when
    // none came.
    int TakeStopSignals() const {
        sigset_t pending;
        if (sigpending(&pending) != 0) return 0;
        int first = 0;
        for (int signal : StopSignals) {
            if (!sigismember(&pending, signal) || sigismember(&before, signal)) continue;
            struct sigaction action {};
            if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, signal);
            const timespec now{};
            if (sigtimedwait(&one, nullptr, &now) == signal && first == 0) first = signal;
        }
        return first;
    }

  private:
    sigset_t before;
};

} // namespace

ImportedItems ImportText(int directory, FileSystem& files, Format format, std::string_view bytes,
                         std::string_view source, bool check, const ImportOptions& options) {
    InventoryFile inventory(files, directory);
    const bool existed = inventory.OpenForReading();
    const int before = inventory.ItemCount;
    // The items on file, which an item coming in may be a duplicate of.
    std::vector<InventoryRecord> onFile(static_cast<std::size_t>(before));
    if (before > 0) inventory.ReadRecords(1, before, onFile[0].data());
    // Kept open (and the real directory locked) until the new file has replaced it.
    ImportedItems items;
    // A data file that can be read but not written takes no items, as the screens take no
    // change to it; its items are read and checked all the same.
    items.readOnly =
        existed &&
        files.AccessAt(inventory.RealDirectory(), inventory.RealName().c_str(), W_OK) != 0 &&
        (errno == EACCES || errno == EROFS || errno == EPERM);
    // Items are read only as far as the inventory has room for them.
    ImportOptions reading = options;
    reading.room = static_cast<std::size_t>(std::max(0, MaxItemCount - before));
    reading.onFile = onFile;
    static_cast<ReadItemsResult&>(items) = TakeItems(FormatOf(format).read(bytes, reading), source,
                                                     options.store, options.skipDuplicates, onFile);
    items.inventoryCount = static_cast<int>(before);
    items.dataFileName = inventory.DataFileName;
    if (items.stopped || (items.Ok() && static_cast<std::size_t>(before) + items.records.size() >
                                            static_cast<std::size_t>(MaxItemCount))) {
        // A reading that stopped kept one item beyond the room: the count so far.
        const std::size_t count = items.stopped ? reading.room + 1 : items.records.size();
        items.problems.push_back(
            std::string(source) + ": " + std::to_string(count) + (count == 1 ? " item" : " items") +
            (items.stopped ? " read so far" : "") + " would make " +
            std::to_string(before + count) + " on file, at most " + std::to_string(MaxItemCount));
        ++items.problemCount;
    }
    if (!items.Ok()) items.records.clear();
    if (!items.Ok() || check || items.records.empty() || items.readOnly) return items;

    // Held from before the new file is made, so that a stop leaves the old inventory or the
    // whole new one, never the new file half written beside it.
    const SignalsHeld held;
    RewriteResult written;
    if (existed) {
        // The file is written whole anew beside the real one, and the old one stays as
        // Tapolog.Bak, so that undo can take the import back.
        if (files.AccessAt(inventory.RealDirectory(), inventory.RealName().c_str(), W_OK) != 0 &&
            (errno == EACCES || errno == EROFS || errno == EPERM))
            throw FileError(inventory.RealName(), "write", errno);
        struct stat opened;
        if (files.FStat(inventory.Descriptor(), &opened) != 0)
            throw FileError(inventory.RealName(), "examine", errno);
        const ExpectedDataFile expected{opened.st_dev, opened.st_ino, opened.st_size, nullptr};
        written = RewriteAppending(files, inventory.RealDirectory(), inventory.RealName(),
                                   items.records, inventory.RealDirectoryName(), &expected);
    } else {
        written = WriteNewDataFile(files, inventory.RealDirectory(), inventory.RealName(),
                                   items.records, inventory.RealDirectoryName());
    }
    inventory.Close();
    items.inventoryCount = before + static_cast<int>(items.records.size());
    items.dataFileName = inventory.DataFileName;
    items.warnings.insert(items.warnings.end(), written.warnings.begin(), written.warnings.end());
    items.warnings.insert(items.warnings.end(), inventory.Warnings.begin(),
                          inventory.Warnings.end());
    if (!written.noBackup.empty())
        items.warnings.push_back("no backup of " + inventory.DataFileName +
                                 " was made: " + written.noBackup);
    items.stopSignal = held.TakeStopSignals();
    return items;
}

int HonourStopSignal(int signal) {
    const char* name = sigabbrev_np(signal);
    PrintErrorLine("stopped by " + (name ? "SIG" + std::string(name) : std::to_string(signal)) +
                   ", which came while the items were written: every one of them is imported");
    std::raise(signal);
    return 128 + signal;
}
