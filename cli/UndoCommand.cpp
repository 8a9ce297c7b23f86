// tapolog undo: the last deletion or import taken back, Tapolog.Bak and the data file
// exchanged; a second undo redoes it.

#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/Summary.h"
#include "cli/Undo.h"
#include "platform/SafeText.h"
#include "store/RewriteWithout.h"

namespace {

class UndoCommand : public ShellCommand {
  public:
    void Define(CLI::App&) override {}

    // "brought back the 412 items of Tapolog.Bak as /home/ann/tapes/Tapolog.Dat; the 413
    // items it held are Tapolog.Bak now (undo again brings them back)"
    int Run() override {
        LockedDirectory directory;
        const UndoneChange undone = UndoLastChange(SystemFileSystem(), directory.Descriptor());
        PrintWarnings(undone.warnings);
        const bool beside = undone.realDirectory != WorkingDirectoryName;
        PrintErrorLine("brought back the " + ItemCount(undone.broughtBack) + " of " +
                       BackupFileName + " as " + DataFilePath(undone.dataFileName) +
                       (beside ? " (in " + undone.realDirectory + ", where it leads)" : "") +
                       "; the " + ItemCount(undone.putAside) + " it held " +
                       (undone.putAside == 1 ? "is " : "are ") + BackupFileName +
                       " now (undo again brings " + (undone.putAside == 1 ? "it" : "them") +
                       " back)");
        return 0;
    }
};

} // namespace

std::unique_ptr<ShellCommand> MakeUndoCommand() {
    return std::make_unique<UndoCommand>();
}
