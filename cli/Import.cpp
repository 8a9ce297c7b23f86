#include "cli/Import.h"

#include "platform/Errors.h"
#include "store/AppendRecords.h"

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

ReadItemsResult ImportText(int directory, FileSystem& files, Format format, std::string_view bytes,
                           std::string_view source, bool check, const ImportOptions& options) {
    InventoryFile inventory(files, directory);
    const bool existed = inventory.OpenForReading();
    const int before = inventory.ItemCount;
    // The items on file, which an item coming in may be a duplicate of.
    std::vector<InventoryRecord> onFile(static_cast<std::size_t>(before));
    if (before > 0) inventory.ReadRecords(1, before, onFile[0].data());
    inventory.Close();
    ReadItemsResult items = TakeItems(FormatOf(format).read(bytes, options), source, options.store,
                                      options.skipDuplicates, onFile);
    const std::size_t after = static_cast<std::size_t>(before) + items.records.size();
    items.inventoryCount = static_cast<int>(before);
    if (items.Ok() && after > static_cast<std::size_t>(MaxItemCount)) {
        items.problems.push_back(std::string(source) + ": " + std::to_string(items.records.size()) +
                                 (items.records.size() == 1 ? " item" : " items") + " would make " +
                                 std::to_string(after) + " on file, at most " +
                                 std::to_string(MaxItemCount));
        items.problemCount = 1;
    }
    if (!items.Ok()) items.records.clear();
    if (!items.Ok() || check || items.records.empty()) return items;

    // Held from before the data file may be made, so that no stop leaves it empty.
    const SignalsHeld held;
    inventory.Open();
    try {
        AppendRecords(inventory, items.records);
    } catch (...) {
        // A data file made for this import goes again with it.
        if (!existed) inventory.CloseAndRemoveIfEmpty();
        throw;
    }
    items.inventoryCount = inventory.ItemCount;
    items.dataFileName = inventory.DataFileName;
    inventory.Close();
    items.warnings.insert(items.warnings.end(), inventory.Warnings.begin(),
                          inventory.Warnings.end());
    return items;
}
