#pragma once
// The working directory's inventory for the commands that look at the whole shelf: open
// for reading under the directory's lock for as long as it lives, its records read from
// the data file in blocks as they are gone over.

#include "catalogue/RecordSource.h"
#include "cli/LockedDirectory.h"
#include "store/InventoryFile.h"

class WholeInventory {
  public:
    // Opens the data file; when there is none the inventory has no records.
    WholeInventory();
    ~WholeInventory();
    WholeInventory(const WholeInventory&) = delete;
    WholeInventory& operator=(const WholeInventory&) = delete;

    // Every record, in record order.
    const FileRecords& Records() const { return records; }
    // The data file: where it really is, for the files kept beside it.
    const InventoryFile& File() const { return inventory; }

  private:
    LockedDirectory directory;
    InventoryFile inventory;
    FileRecords records;
};
