#include "exchange/Csv.h"

void AppendCsvField(std::string& row, std::string_view field, char delimiter) {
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

bool ReadCsvRows(std::string_view text, CsvError& error, char delimiter,
                 const std::function<void(CsvRecord& row)>& take) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    int line = 1;
    const auto fail = [&](int where, const char* message) {
        error = CsvError{where, message};
        return false;
    };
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
        CsvRecord row{line, {}};
        for (;;) { // one field a pass
            std::string field;
            if (at < text.size() && text[at] == '"') {
                const int opened = line;
                ++at;
                for (;;) {
                    if (at >= text.size()) return fail(opened, "a quoted field is never closed");
                    // The run up to the next quote or line feed, taken whole.
                    const std::size_t run = text.find_first_of("\"\n", at);
                    const std::size_t end = run == std::string_view::npos ? text.size() : run;
                    field.append(text.substr(at, end - at));
                    at = end;
                    if (at >= text.size()) continue;
                    const char c = text[at++];
                    if (c == '"') {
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
                const char stops[] = {delimiter, '\n', '\r', '"'};
                std::size_t end = text.find_first_of(std::string_view(stops, 4), at);
                if (end == std::string_view::npos) end = text.size();
                field.assign(text.substr(at, end - at));
                at = end;
                if (at < text.size() && text[at] == '"')
                    return fail(line, "a quote inside a field that is not quoted");
            }
            row.fields.push_back(std::move(field));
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
        take(row);
    }
    return true;
}
