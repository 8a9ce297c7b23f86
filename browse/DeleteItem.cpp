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
void DeleteFinishingFirst(Tapolog& t, int record) {
    std::optional<TerminalSignal> stop;
    t.inventory.DeleteRecord(record, [&] {
        if (stop) return;
        try {
            t.keyboard.StepPoint();
        } catch (const TerminalSignal& signal) {
            stop = signal;
        }
    });
    if (stop) throw *stop;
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
    if (inventory.ItemCount == 1) {
        // The only item: the data file is replaced by an empty one, the old one kept as
        // the backup like any other.
        DeleteFinishingFirst(t, record);
        ShowNoticeAndWait(t, "The Inventory Data File is now empty--   ", Role::Refusal);
        return Screen{ShowMainMenu};
    }

    ShowNotice(t, "Resorting the file--   ", Role::Warning, NoticeTail::StandBy);
    // The marked record is left out by its number: a real item titled "Delete" stays.
    DeleteFinishingFirst(t, record);
    t.shell.MenuChoice = MainMenuItem::SeeInventory;
    return Screen{ShowMainMenu};
}
