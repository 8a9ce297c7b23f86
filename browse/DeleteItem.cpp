#include "browse/DeleteItem.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "platform/Errors.h"
#include "store/RewriteWithout.h"
#include "ui/Toolkit.h"

#include <cerrno>

namespace {

constexpr int SeeInventory = 1;

// The only item goes: the data file is emptied where it stands, so that there is never a
// moment without one.
void EmptyDataFile(InventoryFile& inventory) {
    FileSystem& files = inventory.Files();
    if (files.FTruncate(inventory.Descriptor(), 0) != 0)
        throw FileError(inventory.DataFileName, "empty", errno);
    if (files.FSync(inventory.Descriptor()) != 0)
        throw FileError(inventory.DataFileName, "write", errno);
}

void ShowMessage(Tapolog& t, const char* message, int colour, const char* after) {
    t.screen.PrintAt(25, 2, message, colour, 0);
    t.screen.SetColours(6, 0);
    t.screen.Print(after);
}

} // namespace

Screen DeleteItem(Tapolog& t) {
    ClearKeyLegend(t);
    InventoryFile& inventory = t.inventory;
    if (inventory.ItemCount == 1) {
        EmptyDataFile(inventory);
        inventory.Open();
        t.shell.DataFileName = inventory.DataFileName;
        ShowMessage(t, "The Inventory Data File is now empty--   ", 12, "Press any key...");
        WaitAnyKey(t);
        return Screen{ShowMainMenu};
    }

    ShowMessage(t, "Resorting the file--   ", 14, "Stand by...");
    const int record = t.list.RecordAt(t.list.ListPosition);
    inventory.RecordBuffer = DeleteMarker();
    inventory.WriteRecord(record);
    // The marked record is left out by its number: a real item titled "Delete" stays.
    RewriteWithout(inventory.Files(), inventory.Directory(), inventory.DataFileName, record,
                   [&t] { t.keyboard.StepPoint(); });
    inventory.Open();
    t.shell.DataFileName = inventory.DataFileName;
    t.shell.MenuChoice = SeeInventory;
    return Screen{ShowMainMenu};
}
