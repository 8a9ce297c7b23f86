/*
 * Builds inventory records from pairs of field and text, and converts lists of records to flat
 * bytes and back. TypedRecord and TitledRecord both start from MakeRecord's space-filled record.
 */
#include "tests/support/Records.h"

#include <algorithm>
#include <cstddef>

InventoryRecord MakeRecord(std::initializer_list<std::pair<Field, std::string>> fields) {
    InventoryRecord record;
    record.fill(' ');
    for (const auto& [field, text] : fields) StoreField(record, field, text);
    return record;
}

InventoryRecord TypedRecord(std::initializer_list<std::pair<Field, std::string>> fields) {
    InventoryRecord record = MakeRecord({});
    // The filler goes in before the given texts, so fields the caller leaves out keep "n/a".
    for (int f = 0; f < FieldCount; ++f) StoreField(record, Field(f), "n/a");
    for (const auto& [field, text] : fields) StoreField(record, field, text);
    return record;
}

InventoryRecord TitledRecord(const std::string& title) {
    return MakeRecord({{Field::ShowTitle, title}});
}

std::string RecordBytes(const std::vector<InventoryRecord>& records) {
    std::string bytes;
    for (const auto& record : records) bytes.append(record.begin(), record.end());
    return bytes;
}

std::vector<InventoryRecord> RecordsOf(const std::string& bytes) {
    // Integer division drops a partial record at the end: 2 * RecordSize + 1 bytes give two
    // records.
    std::vector<InventoryRecord> records(bytes.size() / RecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * RecordSize), RecordSize,
                    records[i].begin());
    return records;
}
