#include "exchange/csv/CsvReader.h"

#include "catalogue/FieldValue.h"
#include "exchange/Problems.h"
#include "exchange/csv/CsvRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

TextItems ReadCsvItems(std::string_view text, char delimiter, const ColumnRules& rules,
                       const ImportOptions* store) {
    TextItems result;
    Problems problems{result};
    // The items' one form, set before the first row: stored as they are read, or values.
    StoredItems* stored = nullptr;
    ItemValues* values = nullptr;
    // Each column's field (none for a column left out), from the header row.
    std::vector<std::optional<Field>> columns;
    std::vector<bool> unnamed;
    bool headerRead = false, headerGood = false;
    const auto takeHeader = [&](const CsvRecord& header) {
        std::array<bool, FieldCount> seen{};
        for (const std::string& name : header.fields) {
            const std::optional<Field> field = rules.names.FieldOf(name);
            columns.push_back(field);
            result.columns.emplace_back(name, field);
            unnamed.push_back(!field && TrimmedText(name).empty());
            if (field) {
                if (std::exchange(seen[static_cast<std::size_t>(*field)], true))
                    problems.Add(header.line, "column \"" + name + "\" appears twice");
            } else if (!unnamed.back()) {
                if (rules.strict)
                    problems.Add(header.line, UnknownColumn(name, true, "column"));
                else
                    result.notes.push_back({header.line, UnknownColumn(name, false, "column")});
            }
        }
        // Every list shows the title: a file without one is another program's, whose
        // columns want naming, or another dialect taken for ours.
        if (!seen[static_cast<std::size_t>(Field::ShowTitle)])
            problems.Add(header.line, NoShowTitle(header.fields, columns, "column"));
        headerGood = result.problems.empty();
    };
    // With store, the one item being read, whose values' room goes back and forth with the
    // row's fields instead of being made anew for every row.
    TextItem scratch;
    const auto takeRow = [&](CsvRecord& row) {
        // A row may leave out the cells of columns that are left out anyway, and may have
        // empty cells beyond the header's.
        bool fits = true;
        for (std::size_t c = row.fields.size(); c < columns.size(); ++c) fits = fits && !columns[c];
        for (std::size_t c = columns.size(); c < row.fields.size(); ++c)
            fits = fits && row.fields[c].empty();
        if (!fits) {
            problems.Add(row.line, "the row has " + std::to_string(row.fields.size()) +
                                       (row.fields.size() == 1 ? " field" : " fields") +
                                       ", the header " + std::to_string(columns.size()));
            return;
        }
        TextItem& item = store ? scratch : values->emplace_back();
        item.line = row.line;
        std::array<bool, FieldCount> given{};
        for (std::size_t c = 0; c < row.fields.size() && c < columns.size(); ++c) {
            if (columns[c]) {
                const auto f = static_cast<std::size_t>(*columns[c]);
                given[f] = true;
                if (item.values[f])
                    item.values[f]->swap(row.fields[c]);
                else
                    item.values[f] = std::move(row.fields[c]);
            } else if (unnamed[c] && !TrimmedText(row.fields[c]).empty()) {
                problems.Add(row.line, "column " + std::to_string(c + 1) +
                                           " has no header but holds \"" + row.fields[c] +
                                           "\"; name it in the header row or with --map");
                if (!store) values->pop_back();
                return;
            }
        }
        if (store) {
            for (std::size_t f = 0; f < FieldCount; ++f)
                if (!given[f]) item.values[f].reset();
            StoreItem(item, store->store, *stored);
        }
    };
    // At most one item a line.
    std::size_t most = 1;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
        ++most;
    }
    if (store) {
        stored = &StoreAsRead(result, *store, most);
    } else {
        values = &std::get<ItemValues>(result.items);
        values->reserve(most);
    }
    CsvError error;
    const bool wellFormed = ReadCsvRows(text, error, delimiter, [&](CsvRecord& row) {
        if (!headerRead) {
            headerRead = true;
            takeHeader(row);
        } else if (headerGood && !(stored && stored->full)) {
            takeRow(row);
        }
    });
    // Malformed text is its one problem, wherever the others were.
    if (!wellFormed) {
        result = TextItems();
        problems.Add(error.line, error.message);
        return result;
    }
    if (!headerRead)
        problems.Add(1, "no header row: the first row names the columns, " + ColumnNames::Known());
    return result;
}
