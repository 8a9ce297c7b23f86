#include "browse/DeleteItem.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "browse/ListView.h"
#include "platform/Errors.h"
#include "ui/Notice.h"
#include "ui/Toolkit.h"

#include <optional>

namespace {

// The rewrite with its step point. A stop signal arriving meanwhile (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, Ctrl-C) lets it finish, so that the deletion the user confirmed is
// either done whole or not begun, and then ends the run.
// Returns why no backup was made (empty when one was).
std::string DeleteFinishingFirst(Tapolog& t, int record) {
    std::optional<TerminalSignal> stop;
    const InventoryRecord shown = t.inventory.RecordBuffer;
    std::string noBackup;
    try {
        noBackup = t.inventory.DeleteRecord(record, shown.data(), [&] {
            if (stop) return;
            try {
                t.keyboard.StepPoint();
            } catch (const TerminalSignal& signal) {
                stop = signal;
            }
        });
    } catch (const Failure&) {
        if (stop) throw *stop;
        throw;
    }
    if (stop) throw *stop;
    return noBackup;
}

// Where the file system gives no file a second name, the deletion is made without one.
void TellNoBackup(Tapolog& t, const std::string& noBackup) {
    if (noBackup.empty()) return;
    ClearKeyLegend(t);
    ShowNoticeAndWait(t, "No backup made: " + noBackup + "--   ", Role::Warning);
    ClearKeyLegend(t);
}

} // namespace

Screen DeleteItem(Tapolog& t) {
    ClearKeyLegend(t);
    InventoryFile& inventory = t.inventory;
    // A data file the rewrite cannot replace (other hard links, the name Temp.Dat): the
    // deletion is refused, and nothing changes.
    if (const std::string refusal = inventory.DeletionRefusal(); !refusal.empty()) {
        RefuseOnRow25(t, refusal + "--   ");
        return Screen{ResumeListView};
    }

    const int record = t.list.RecordAt(t.list.ListPosition);
    const bool only = inventory.ItemCount == 1;
    // The only item: the data file is replaced by an empty one, the old one kept as the
    // backup like any other.
    if (!only) ShowNotice(t, "Resorting the file--   ", Role::Warning, NoticeTail::StandBy);
    std::string noBackup;
    try {
        // The marked record is left out by its number: a real item titled "Delete" stays.
        noBackup = DeleteFinishingFirst(t, record);
    } catch (const RewriteNotMade& notMade) {
        // Nothing changed: the list is still true.
        RefuseOnRow25(t, notMade.Notice() + "--   ");
        return Screen{ResumeListView};
    } catch (const DataFileChanged&) {
        return DataFileChangedOnDisk(t);
    }
    TellNoBackup(t, noBackup);
    if (only) {
        ShowNoticeAndWait(t, "The Inventory Data File is now empty--   ", Role::Refusal);
        return Screen{ShowMainMenu};
    }
    t.shell.MenuChoice = MainMenuItem::SeeInventory;
    return Screen{ShowMainMenu};
}
