#pragma once
// Another inventory's data file as a source of items: its whole records, byte for byte.

#include "store/InventoryRecord.h"

#include <cstddef>
#include <string_view>
#include <vector>

struct DataFileItems {
    std::vector<InventoryRecord> records;
    std::size_t tailBytes = 0; // the bytes of a last record broken off, not taken
};

DataFileItems ReadDataFileItems(std::string_view bytes);
