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

ReadItemsResult ImportText(int directory, FileSystem& files, Format format,
                           std::string_view text, std::string_view source, bool check) {
    ReadItemsResult items = FormatOf(format).read(text, source);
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
    inventory.Close();
    items.warnings = inventory.Warnings;
    return items;
}
