/*
 * Writes the records in one call and raises ItemCount only when that returns, so a throw leaves
 * the count alone; records must not be empty, as its front is taken.
 */
#include "store/AppendRecords.h"

void AppendRecords(InventoryFile& inventory, const std::vector<InventoryRecord>& records) {
    inventory.WriteRecords(inventory.ItemCount + 1, records.front().data(),
                           static_cast<int>(records.size()));
    inventory.ItemCount += static_cast<int>(records.size());
}
