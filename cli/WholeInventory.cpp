/*
 * Copies every record into memory before the file is closed, so callers work on their own vector
 * and not on the open inventory.
 */
#include "cli/WholeInventory.h"

#include "cli/LockedDirectory.h"
#include "store/InventoryFile.h"

std::vector<InventoryRecord> ReadWholeInventory() {
    LockedDirectory directory;
    InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
    std::vector<InventoryRecord> records;
    if (inventory.OpenForReading()) {
        records.resize(static_cast<std::size_t>(inventory.ItemCount));
        // Record numbers start at 1; an empty vector has no first record to fill.
        if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
    }
    inventory.Close();
    return records;
}
