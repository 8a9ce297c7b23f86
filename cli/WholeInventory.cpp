#include "cli/WholeInventory.h"

WholeInventory::WholeInventory()
    : inventory(SystemFileSystem(), directory.Descriptor()), records(inventory) {
    inventory.OpenForReading();
}

WholeInventory::~WholeInventory() {
    inventory.Close();
}
