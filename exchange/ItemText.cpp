/*
 * Turns records into CSV or JSON text and parses such text back into records. Both writers walk
 * the fields in index order through FieldView and ExportedValue. Both readers run inside
 * ReadAllOrNone, which hands them a Problems bound to the result. They resolve names with
 * FieldNamed, gather one item's values in an array indexed by field, and let StoreItem convert
 * these into a record. Reading carries on past a bad item so that one run reports as much as it
 * can, and a single problem empties the record list at the end.
 */
#include "exchange/ItemText.h"

#include "exchange/Csv.h"
#include "exchange/FieldText.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <strings.h>
#include <utility>

// The vector that holds the header names is reused for each record, every slot being overwritten
// before the next CsvRow. This relies on FieldNames() having one name per field, in Field order.
// With no records the text is the header row alone.
std::string CsvItemsText(std::span<const InventoryRecord> records) {
    std::vector<std::string> fields(FieldNames().begin(), FieldNames().end());
    std::string text = CsvRow(fields);
    for (const InventoryRecord& record : records) {
        for (int f = 0; f < FieldCount; ++f)
            fields[static_cast<std::size_t>(f)] = ExportedValue(FieldView(record, Field(f)));
        text += CsvRow(fields);
    }
    return text;
}

std::string JsonItemsText(std::span<const InventoryRecord> records) {
    // ordered_json keeps keys as they were inserted, so each object lists its fields in Field
    // order; plain json would sort them by name. No records gives "[]" and a line end.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const InventoryRecord& record : records) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        for (int f = 0; f < FieldCount; ++f)
            item[FieldName(Field(f))] = ExportedValue(FieldView(record, Field(f)));
        items.push_back(std::move(item));
    }
    return items.dump(2) + "\n";
}

namespace {

// Collects the problems of one reading, each under its source and line.
struct Problems {
    std::string_view source;
    // Refers to the caller's result, which has to outlive this object.
    ReadItemsResult& result;

    // Every problem is counted but only the first MaxReportedProblems are kept as text: with a
    // limit of 20, the 21st raises problemCount to 21 and adds no line. Ok() looks at the count,
    // so untold problems still fail the reading.
    void Add(int line, const std::string& message) {
        if (++result.problemCount <= MaxReportedProblems)
            result.problems.push_back(std::string(source) + ":" + std::to_string(line) + ": " +
                                      message);
    }
};

// Blanks around the name and the case of its letters do not matter; an empty or all-blank name
// matches nothing. For "  ab " first is 2 and the last non-blank is at 3, so two characters are
// kept.
std::optional<Field> FieldNamed(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    for (int f = 0; f < FieldCount; ++f) {
        const std::string& known = FieldNames()[static_cast<std::size_t>(f)];
        // The sizes are compared first because strncasecmp looks at name.size() characters only:
        // without that, a name that merely begins a longer field name would match it. It also
        // keeps the call within the view, which need not end in a null.
        if (known.size() == name.size() && strncasecmp(known.data(), name.data(), name.size()) == 0)
            return Field(f);
    }
    return std::nullopt;
}

std::string KnownNames() {
    std::string names;
    for (const std::string& name : FieldNames())
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
    return names;
}

// One item from its values by field (a missing one empty); false when a value does not fit.
bool StoreItem(const std::array<std::optional<std::string>, FieldCount>& values, int line,
               Problems& problems, InventoryRecord& record) {
    // A refused value does not end the loop, so each bad field of the item is reported. On false
    // the record is only partly filled, and the callers drop it.
    bool fits = true;
    for (int f = 0; f < FieldCount; ++f) {
        std::string problem;
        const std::optional<std::string> stored =
            StoredValue(values[static_cast<std::size_t>(f)].value_or(""), Field(f), problem);
        if (!stored) {
            problems.Add(line, problem);
            fits = false;
        } else {
            StoreField(record, Field(f), *stored);
        }
    }
    return fits;
}

void ReadCsvInto(std::string_view text, Problems& problems) {
    std::vector<CsvRecord> rows;
    CsvError error;
    // A CSV error ends the reading with that one problem; no rows are looked at.
    if (!ReadCsv(text, rows, error)) {
        problems.Add(error.line, error.message);
        return;
    }
    if (rows.empty()) {
        problems.Add(1, "no header row: the first row names the columns, " + KnownNames());
        return;
    }
    // The field for each column position, which is how a row's values find their place later.
    std::vector<Field> columns;
    std::array<bool, FieldCount> seen{};
    for (const std::string& name : rows[0].fields) {
        const std::optional<Field> field = FieldNamed(name);
        if (!field) {
            problems.Add(rows[0].line,
                         "unknown column \"" + name + "\"; the columns are " + KnownNames());
            // Skipping an unknown name leaves columns shorter than the header, so positions no
            // longer line up. That does no harm because the check after the loop returns before
            // any row is read; the loop goes on only to report the other bad names.
            continue;
        }
        if (seen[static_cast<std::size_t>(*field)])
            problems.Add(rows[0].line, "column \"" + name + "\" appears twice");
        seen[static_cast<std::size_t>(*field)] = true;
        columns.push_back(*field);
    }
    // Rows are read only under a faultless header, when columns has exactly one entry per header
    // field.
    if (!problems.result.Ok()) return;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRecord& row = rows[r];
        // Also what keeps row.fields[c] in range below, since that loop runs to columns.size().
        if (row.fields.size() != columns.size()) {
            problems.Add(row.line, "the row has " + std::to_string(row.fields.size()) +
                                       " fields, the header " + std::to_string(columns.size()));
            continue;
        }
        // Fields without a column stay nullopt, and StoreItem passes them on as empty text.
        std::array<std::optional<std::string>, FieldCount> values;
        for (std::size_t c = 0; c < columns.size(); ++c)
            values[static_cast<std::size_t>(columns[c])] = row.fields[c];
        InventoryRecord record;
        // Blanked before the fields are stored, so any part that no field writes holds spaces.
        record.fill(' ');
        if (StoreItem(values, row.line, problems, record))
            problems.result.records.push_back(record);
    }
}

// Reads the text a byte at a time for the JSON parser and remembers how far it has got,
// so that each item can be told by the line it begins on.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char** reached) : at(at), reached(reached) {}
    // Reading a character is what moves the shared position, to just past that character.
    // Advancing the iterator alone does not.
    reference operator*() const {
        *reached = at + 1;
        return *at;
    }
    CountingIterator& operator++() {
        ++at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++at;
        return before;
    }
    // Only the position counts; both ends of the range share the same reached.
    bool operator==(const CountingIterator& other) const { return at == other.at; }

  private:
    const char* at = nullptr;
    // A pointer to the reader's own variable, because the parser works on copies of the iterator
    // and every copy has to report to the same place.
    const char** reached = nullptr;
};

void ReadJsonInto(std::string_view text, Problems& problems) {
    // reached is moved by the iterators as the parser reads; counted is how far line ends have
    // been counted. lineReached resumes from counted, so the text is scanned once in total,
    // however many items ask for their line.
    const char* reached = text.data();
    const char* counted = text.data();
    int line = 1;
    const auto lineReached = [&] {
        for (; counted < reached; ++counted)
            if (*counted == '\n') ++line;
        return line;
    };
    // Each item's line and its keys as written: the parsed object keeps one of two equal keys.
    std::vector<int> itemLines;
    std::vector<std::vector<std::string>> itemKeys;
    nlohmann::json items;
    try {
        using Event = nlohmann::json::parse_event_t;
        items = nlohmann::json::parse(
            CountingIterator(text.data(), &reached),
            CountingIterator(text.data() + text.size(), &reached),
            [&](int depth, Event event, nlohmann::json& parsed) {
                if (depth == 1 && (event == Event::object_start || event == Event::array_start ||
                                   event == Event::value)) {
                    // Depth 1 is an element directly in the outer array, and its event comes once
                    // its first token is read. For "[\n  {},\n  {}]" the lines noted are 2 and 3.
                    // Scalars and nested arrays are noted too, so that itemLines and itemKeys have
                    // one entry per element.
                    itemLines.push_back(lineReached());
                    itemKeys.emplace_back();
                }
                if (depth == 2 && event == Event::key && !itemKeys.empty())
                    itemKeys.back().push_back(parsed.get<std::string>());
                // Keeps every value. A false would drop the element from items and shift its index
                // against itemLines and itemKeys.
                return true;
            });
    } catch (const nlohmann::json::exception& error) {
        // A syntax error, or a number too large for any value (out of range).
        // The library's message begins with its exception's name in brackets, and a parse
        // error's with where it is, which the line already tells.
        std::string message = error.what();
        if (message.starts_with('[') && message.find("] ") != std::string::npos)
            message.erase(0, message.find("] ") + 2);
        if (message.starts_with("parse error") && message.find(": ") != std::string::npos)
            message.erase(0, message.find(": ") + 2);
        problems.Add(lineReached(), "not valid JSON: " + message);
        return;
    }
    // Must come before the loop: a bare 5 has size() 1 but left no entry in itemLines to index.
    if (!items.is_array()) {
        problems.Add(1, "the text is not a JSON array of items");
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int at = itemLines[i];
        const nlohmann::json& item = items[i];
        if (!item.is_object()) {
            problems.Add(at, "an item must be an object keyed by field names");
            continue;
        }
        std::array<bool, FieldCount> seen{};
        bool good = true;
        // Checked on the keys as written, not on the parsed object, where a repeated key is
        // already gone. Keys that differ only in case or outer blanks count as the same field
        // here.
        for (const std::string& key : itemKeys[i]) {
            const std::optional<Field> field = FieldNamed(key);
            if (!field) {
                problems.Add(at, "unknown field \"" + key + "\"; the fields are " + KnownNames());
                good = false;
            } else if (std::exchange(seen[static_cast<std::size_t>(*field)], true)) {
                problems.Add(at, "field \"" + FieldName(*field) + "\" appears twice");
                good = false;
            }
        }
        std::array<std::optional<std::string>, FieldCount> values;
        for (const auto& [key, value] : item.items()) {
            const std::optional<Field> field = FieldNamed(key);
            if (!field) continue; // reported above
            // A null is treated like a missing key and stays empty; a number, boolean, array or
            // object is refused rather than converted.
            if (value.is_string()) {
                values[static_cast<std::size_t>(*field)] = value.get<std::string>();
            } else if (!value.is_null()) {
                problems.Add(at, "field \"" + FieldName(*field) + "\" must be a string");
                good = false;
            }
        }
        InventoryRecord record;
        record.fill(' ');
        // StoreItem stands first so that it runs, and reports its own problems, even when the keys
        // or types were already bad.
        if (StoreItem(values, at, problems, record) && good)
            problems.result.records.push_back(record);
    }
}

// Reads with the reader, then keeps the records only when there was no problem at all.
template <typename Reader>
ReadItemsResult ReadAllOrNone(std::string_view text, std::string_view source, Reader&& read) {
    ReadItemsResult result;
    // Holds a reference to result, so what the reader adds shows up in it directly.
    Problems problems{source, result};
    read(text, problems);
    // Records that were read before or after a bad item are already in the list, and go with it.
    if (!result.Ok()) result.records.clear();
    return result;
}

} // namespace

ReadItemsResult ReadCsvItems(std::string_view text, std::string_view source) {
    return ReadAllOrNone(text, source, ReadCsvInto);
}

ReadItemsResult ReadJsonItems(std::string_view text, std::string_view source) {
    return ReadAllOrNone(text, source, ReadJsonInto);
}
