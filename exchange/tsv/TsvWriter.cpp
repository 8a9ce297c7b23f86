/*
 * Joins the header and each record's row in the same column order, calling the sink's Spill after
 * every record.
 */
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

void WriteItemsTsv(const RecordSource& records, std::span<const Field> columns, TextSink& out) {
    std::vector<std::string> values;
    for (const Field field : columns) values.push_back(FieldName(field));
    // Spilled along with the first record's row; with no records it is left in out.text.
    out.text += Joined(values, '\t') + "\n";
    records.ForEach([&](const InventoryRecord& record) {
        // The header's names are still in here; uncleared, each row would repeat them and all
        // earlier rows.
        values.clear();
        for (const Field field : columns) values.push_back(ListedValue(record, field));
        out.text += Joined(values, '\t') + "\n";
        out.Spill();
    });
}
