/*
 * Cuts the bytes into consecutive records of RecordSize, copied as they are, and counts an
 * incomplete end instead of failing on it.
 */
#include "exchange/dat/DataFileReader.h"

#include <algorithm>

DataFileItems ReadDataFileItems(std::string_view bytes) {
    DataFileItems items;
    const std::size_t whole = bytes.size() / RecordSize;
    items.records.resize(whole);
    for (std::size_t i = 0; i < whole; ++i)
        std::copy_n(bytes.data() + i * RecordSize, RecordSize,
                    reinterpret_cast<char*>(items.records[i].data()));
    items.tailBytes = bytes.size() % RecordSize;
    return items;
}
