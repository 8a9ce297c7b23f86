#include "browse/DeleteItem.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "platform/Errors.h"
#include "store/RewriteWithout.h"
#include "ui/Notice.h"
#include "ui/Toolkit.h"

#include <cerrno>

namespace {

// The only item goes: the data file is emptied where it stands, so that there is never a
// moment without one.
void EmptyDataFile(InventoryFile& inventory) {
    FileSystem& files = inventory.Files();
    if (files.FTruncate(inventory.Descriptor(), 0) != 0)
        throw FileError(inventory.DataFileName, "empty", errno);
    if (files.FSync(inventory.Descriptor()) != 0)
        throw FileError(inventory.DataFileName, "write", errno);
}

} // namespace

Screen DeleteItem(Tapolog& t) {
    ClearKeyLegend(t);
    InventoryFile& inventory = t.inventory;
    if (inventory.ItemCount == 1) {
        EmptyDataFile(inventory);
        inventory.Open();
        ShowNoticeAndWait(t, "The Inventory Data File is now empty--   ", Role::Refusal);
        return Screen{ShowMainMenu};
    }

    ShowNotice(t, "Resorting the file--   ", Role::Warning, NoticeTail::StandBy);
    const int record = t.list.RecordAt(t.list.ListPosition);
    inventory.RecordBuffer = DeleteMarker();
    inventory.WriteRecord(record);
    // The marked record is left out by its number: a real item titled "Delete" stays.
    RewriteWithout(inventory.Files(), inventory.Directory(), inventory.DataFileName, record,
                   [&t] { t.keyboard.StepPoint(); });
    inventory.Open();
    t.shell.MenuChoice = MainMenuItem::SeeInventory;
    return Screen{ShowMainMenu};
}
