#include "exchange/tsv/TsvWriter.h"

#include "exchange/ExportedFields.h"

#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& values, char separator) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += separator;
        line += values[i];
    }
    return line;
}

} // namespace

std::string ItemsTsv(std::span<const InventoryRecord> records, std::span<const Field> columns) {
    std::vector<std::string> values;
    for (const Field field : columns) values.push_back(FieldName(field));
    std::string text = Joined(values, '\t') + "\n";
    for (const InventoryRecord& record : records) {
        values.clear();
        for (const Field field : columns) values.push_back(ListedValue(record, field));
        text += Joined(values, '\t') + "\n";
    }
    return text;
}
