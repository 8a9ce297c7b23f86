#pragma once
// The working directory's inventory for the commands that look at the whole shelf: open for
// as long as it lives, its records read from the data file in blocks as they are gone over.
// A reader holds the data file shared, beside a running Tapolog; a writer (of the tape file)
// holds the directory's lock, as the full-screen program does.

#include "catalogue/RecordSource.h"
#include "cli/LockedDirectory.h"
#include "store/InventoryFile.h"

#include <optional>

class WholeInventory {
  public:
    // Opens the data file; when there is none the inventory has no records. Throws
    // DirectoryInUse for a writer while a Tapolog runs there.
    explicit WholeInventory(Access access = Access::Reading);
    ~WholeInventory();
    WholeInventory(const WholeInventory&) = delete;
    WholeInventory& operator=(const WholeInventory&) = delete;

    // Every record, in record order.
    const FileRecords& Records() const { return records; }
    // The data file: where it really is, for the files kept beside it.
    const InventoryFile& File() const { return inventory; }

  private:
    WorkingDirectory directory;
    std::optional<DirectoryLock> lock; // a writer's; released before the directory is closed
    InventoryFile inventory;
    FileRecords records;
};
