/*
 * Opens the data file shared for a reader, or after taking the directory's lock for a writer.
 */
#include "cli/WholeInventory.h"

WholeInventory::WholeInventory(Access access)
    : inventory(SystemFileSystem(), directory.Descriptor()), records(inventory) {
    if (access == Access::Reading) {
        inventory.OpenShared();
        return;
    }
    lock.emplace().Acquire(directory.Descriptor());
    inventory.OpenForReading();
}

WholeInventory::~WholeInventory() {
    inventory.Close();
}
