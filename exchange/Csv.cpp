#include "exchange/Csv.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

namespace {

// Bytes that end a run of a field, each also in every byte of a word, so that a run is
// looked through eight bytes at a time.
template <std::size_t N> struct Stops {
    std::array<bool, 256> byte{};
    std::array<std::uint64_t, N> words{};
    explicit Stops(const std::array<char, N>& stops) {
        for (std::size_t s = 0; s < N; ++s) {
            byte[static_cast<unsigned char>(stops[s])] = true;
            words[s] = 0x0101010101010101u * static_cast<unsigned char>(stops[s]);
        }
    }
    // How many of the eight bytes from at come before the first of them (8: none is).
    // The lowest byte the test marks is exact; only those above a marked one may not be.
    int Before(const char* at) const {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        std::uint64_t found = 0;
        for (const std::uint64_t stop : words) {
            const std::uint64_t same = word ^ stop; // a zero byte where equal
            found |= (same - 0x0101010101010101u) & ~same;
        }
        return std::countr_zero(found & 0x8080808080808080u) / 8;
    }
};

} // namespace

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
    const Stops<4> plainStop({delimiter, '\n', '\r', '"'});
    const Stops<2> quotedStop({'"', '\n'});
    const auto runEnd = [&](std::size_t from, const auto& stops) {
        while (from + 8 <= text.size()) {
            const int before = stops.Before(text.data() + from);
            from += static_cast<std::size_t>(before);
            if (before < 8) return from;
        }
        while (from < text.size() && !stops.byte[static_cast<unsigned char>(text[from])]) ++from;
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
            field.clear();
            if (at < text.size() && text[at] == '"') {
                const int opened = line;
                ++at;
                for (;;) {
                    if (at >= text.size()) return fail(opened, "a quoted field is never closed");
                    // The run up to the next quote or line feed, taken whole.
                    const std::size_t end = runEnd(at, quotedStop);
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
                const std::size_t end = runEnd(at, plainStop);
                field.assign(text.substr(at, end - at));
                at = end;
                if (at < text.size() && text[at] == '"')
                    return fail(line, "a quote inside a field that is not quoted");
            }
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
        row.fields.resize(fieldCount);
        take(row);
    }
    return true;
}
