/*
 * Lays records out as an aligned text table. The header and every record are measured first, the
 * widths are then shrunk towards the line width, and a second pass over the same records writes
 * the lines. Both passes fill one shared row, so each record is used before the next replaces it.
 */
#include "exchange/table/TableWriter.h"

#include "exchange/ExportedFields.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The cells a UTF-8 text takes on a terminal: one a character.
std::size_t Cells(std::string_view utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes, is one
    // cell.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The first cells of the text (a character is never split).
std::string FirstCells(std::string_view utf8, std::size_t cells) {
    std::size_t at = 0, taken = 0;
    while (at < utf8.size()) {
        // Stops only at the byte that begins the next character: one cell of "né" ends before the
        // first byte of "é", not inside it.
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && taken++ == cells) break;
        ++at;
    }
    return std::string(utf8.substr(0, at));
}

} // namespace

void WriteItemsTable(const RecordSource& records, std::span<const Field> columns, int width,
                     TextSink& out) {
    constexpr std::size_t Gap = 2, Narrowest = 4;
    // The short names --columns takes, so that the header leaves the room to the values.
    std::vector<std::string> header;
    for (const Field field : columns) header.push_back(RowOf(field).shellName);
    // A first pass finds how wide each column's values are, a second writes them.
    std::vector<std::size_t> widths(columns.size(), 1);
    const auto measure = [&](const std::vector<std::string>& row) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Cells(row[c]));
    };
    std::vector<std::string> row;
    const auto valuesOf = [&](const InventoryRecord& record) {
        row.clear();
        for (const Field field : columns) row.push_back(ListedValue(record, field));
    };
    measure(header);
    records.ForEach([&](const InventoryRecord& record) {
        valuesOf(record);
        measure(row);
    });
    const auto total = [&] {
        std::size_t sum = widths.empty() ? 0 : Gap * (widths.size() - 1);
        for (const std::size_t w : widths) sum += w;
        return sum;
    };
    // A width of zero or less counts as 1, as a negative one would convert to a huge size. Columns
    // of 10 and 6 for a width of 13 total 18 with the gap: the first shrinks to 6, then, being
    // first of the equals, to 5.
    while (total() > static_cast<std::size_t>(std::max(width, 1))) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        // Once no column is wider than this the line may stay longer than the width.
        if (*widest <= Narrowest) break;
        --*widest;
    }
    const auto write = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            std::string cell = cells[c];
            if (Cells(cell) > widths[c]) {
                // One cell is left for the "…".
                cell = FirstCells(cell, widths[c] - 1);
                while (!cell.empty() && cell.back() == ' ') cell.pop_back();
                cell += "…";
            }
            // Padding is counted in cells, not bytes, after any cut.
            if (c + 1 < cells.size()) cell.append(widths[c] - Cells(cell) + Gap, ' ');
            line += cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.text += line + "\n";
        out.Spill();
    };
    write(header);
    records.ForEach([&](const InventoryRecord& record) {
        valuesOf(record);
        write(row);
    });
}
