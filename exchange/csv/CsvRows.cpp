/*
 * Turns fields into delimited text and such text back into rows. Writing quotes a field only where
 * its content calls for it, and reading undoes exactly that quoting. The reading is one forward
 * pass that hands each finished row to a callback; collecting all rows is merely a callback that
 * moves them into a vector. The row handed over is a single buffer filled again for the next one,
 * so a callback must move or copy what it wants to keep.
 */
#include "exchange/csv/CsvRows.h"

#include <array>

void AppendCsvField(std::string& row, std::string_view field, char delimiter) {
    // The length of 4 given below leaves out the closing NUL, so a NUL in a field does not have it
    // quoted.
    const char special[] = {delimiter, '"', '\r', '\n', '\0'};
    const bool quoted = field.find_first_of(std::string_view(special, 4)) != std::string::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted) {
        row += field;
        return;
    }
    row += '"';
    for (char c : field) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

std::string CsvRow(const std::vector<std::string>& fields, char delimiter) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += delimiter;
        AppendCsvField(row, fields[i], delimiter);
    }
    row += "\r\n";
    return row;
}

bool ReadCsv(std::string_view text, std::vector<CsvRecord>& rows, CsvError& error, char delimiter) {
    rows.clear();
    return ReadCsvRows(text, error, delimiter,
                       [&](CsvRecord& row) { rows.push_back(std::move(row)); });
}

// Rows taken before a fault are not withdrawn: on false the caller must itself discard what it did
// with them.
bool ReadCsvRows(std::string_view text, CsvError& error, char delimiter,
                 const std::function<void(CsvRecord& row)>& take) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    int line = 1;
    const auto fail = [&](int where, const char* message) {
        error = CsvError{where, message};
        return false;
    };
    // The bytes that end an unquoted field's run, and a quoted one's.
    std::array<bool, 256> plainStop{}, quotedStop{};
    for (const char c : {delimiter, '\n', '\r', '"'})
        plainStop[static_cast<unsigned char>(c)] = true;
    // A line feed ends a quoted run only so that it is counted; delimiters and carriage returns
    // inside quotes are plain content.
    quotedStop['"'] = quotedStop['\n'] = true;
    const auto runEnd = [&](std::size_t from, const std::array<bool, 256>& stops) {
        while (from < text.size() && !stops[static_cast<unsigned char>(text[from])]) ++from;
        return from;
    };
    // One row, its fields' strings kept from row to row so that their room is reused.
    CsvRecord row;
    while (at < text.size()) {
        // An empty line holds no row.
        if (text[at] == '\n') {
            ++at;
            ++line;
            continue;
        }
        if (text.substr(at, 2) == "\r\n") {
            at += 2;
            ++line;
            continue;
        }
        row.line = line;
        std::size_t fieldCount = 0;
        for (;;) { // one field a pass
            if (fieldCount == row.fields.size()) row.fields.emplace_back();
            std::string& field = row.fields[fieldCount++];
            // The string may hold an earlier row's text, or whatever the callback swapped into it.
            field.clear();
            if (at < text.size() && text[at] == '"') {
                // Kept because line moves on inside the field: an unclosed quote is reported where
                // it opened, not at the end of the text.
                const int opened = line;
                ++at;
                for (;;) {
                    if (at >= text.size()) return fail(opened, "a quoted field is never closed");
                    // The run up to the next quote or line feed, taken whole.
                    const std::size_t end = runEnd(at, quotedStop);
                    field.append(text.substr(at, end - at));
                    at = end;
                    // Back to the check above, which reports the unclosed quote.
                    if (at >= text.size()) continue;
                    const char c = text[at++];
                    if (c == '"') {
                        // For "a""b" the run a stops at a quote followed by another, so one quote
                        // is added and reading goes on; after b the quote stands alone and closes
                        // the field, giving a"b.
                        if (at < text.size() && text[at] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                if (at < text.size() && text[at] != delimiter && text[at] != '\n' &&
                    text[at] != '\r')
                    return fail(line, "text after the closing quote of a field");
            } else {
                const std::size_t end = runEnd(at, plainStop);
                field.assign(text.substr(at, end - at));
                at = end;
                if (at < text.size() && text[at] == '"')
                    return fail(line, "a quote inside a field that is not quoted");
            }
            // Checked after a field is read, so "a," at the end of the text still gives two
            // fields, the second empty.
            if (at >= text.size()) break;
            if (text[at] == delimiter) {
                ++at;
                continue;
            }
            if (text[at] == '\r') {
                if (text.substr(at, 2) != "\r\n")
                    return fail(line, "a carriage return that no line feed follows");
                ++at;
            }
            ++at; // the line feed
            ++line;
            break;
        }
        // Drops the fields left over from a longer row before.
        row.fields.resize(fieldCount);
        take(row);
    }
    return true;
}
