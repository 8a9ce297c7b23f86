#include "store/AppendRecords.h"

#include "platform/Errors.h"

void AppendRecords(InventoryFile& inventory, const std::vector<InventoryRecord>& records) {
    inventory.WriteAndFlushRecords(inventory.ItemCount + 1, records.front().data(),
                                   static_cast<int>(records.size()));
    inventory.ItemCount += static_cast<int>(records.size());
    // Reported as a failure, an import that is on disk would be tried again, and doubled.
    try {
        inventory.CheckStillNamed();
    } catch (const FileError& error) {
        inventory.Warnings.push_back(error.what() +
                                     std::string(" (everything written had reached the disk)"));
    }
}
