#pragma once
// What the add-item form keeps between adds.

#include "store/InventoryRecord.h"

#include <array>
#include <string>

struct EntryState {
    // The value last accepted for each field, already at the field's width; empty at start.
    std::array<std::string, FieldCount> AddFormValues;
};
