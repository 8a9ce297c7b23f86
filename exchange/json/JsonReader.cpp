#include "exchange/json/JsonReader.h"

#include "exchange/csv/CsvRows.h"
#include "exchange/ExportedFields.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

namespace {

// The field's bytes as an export writes them: without the blanks (or NULs) that pad it,
// but a field of blanks only keeps them, so that it comes back blank.
std::string_view ExportedBytes(std::string_view stored) {
    std::size_t end = stored.size();
    // Most of a field is its padding: eight blanks at a time first.
    static constexpr char Blanks[] = "        ";
    while (end >= 8 && std::memcmp(stored.data() + end - 8, Blanks, 8) == 0) end -= 8;
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
    return stored.substr(0, end == 0 ? stored.size() : end);
}

const TextEncoder& Utf8Encoder() {
    static const TextEncoder encoder;
    return encoder;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Glyphs hold no control character; only these two need escaping.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::string ItemsJson(std::span<const InventoryRecord> records) {
    if (records.empty()) return "[]\n";
    const TextEncoder& encoder = Utf8Encoder();
    std::string text = "[\n";
    text.reserve(records.size() * RecordSize * 2);
    std::string value;
    for (std::size_t r = 0; r < records.size(); ++r) {
        text += "  {\n";
        for (int f = 0; f < FieldCount; ++f) {
            value.clear();
            for (const char c : ExportedBytes(FieldView(records[r], Field(f))))
                value += encoder.Bytes(static_cast<std::uint8_t>(c));
            text += "    ";
            AppendJsonString(text, FieldName(Field(f)));
            text += ": ";
            AppendJsonString(text, value);
            text += f + 1 < FieldCount ? ",\n" : "\n";
        }
        text += r + 1 < records.size() ? "  },\n" : "  }\n";
    }
    text += "]\n";
    return text;
}

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// Collects the problems of one reading at their lines.
struct Problems {
    TextItems& result;
    void Add(int line, const std::string& message) { result.problems.push_back({line, message}); }
};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string UnknownColumn(const std::string& name, bool strict, const char* what) {
    return strict ? std::string("unknown ") + what + " \"" + name + "\"; the " + what + "s are " +
                        ColumnNames::Known()
                  : std::string("unknown ") + what + " \"" + name + "\" left out; --map '" + name +
                        "=FIELD' takes it into a field";
}

// Reads the text a byte at a time for the JSON parser and remembers how far it has got,
// so that each item and each field can be told by the line it is on.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char** reached) : at(at), reached(reached) {}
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
    bool operator==(const CountingIterator& other) const { return at == other.at; }

  private:
    const char* at = nullptr;
    const char** reached = nullptr;
};

} // namespace

std::string CsvItemsText(std::span<const InventoryRecord> records) {
    return ItemsCsv(records, {}, Utf8Encoder()).text;
}

std::string JsonItemsText(std::span<const InventoryRecord> records) {
    return ItemsJson(records);
}

WrittenItems ItemsCsv(std::span<const InventoryRecord> records, const CsvDialect& dialect,
                      const TextEncoder& encoder) {
    WrittenItems written;
    std::string& text = written.text;
    text.reserve((records.size() + 1) * RecordSize * 2);
    // Field names, the delimiter and the line end are ASCII, which every encoding holds.
    if (dialect.byteOrderMark) text += encoder.Text("\xEF\xBB\xBF").value_or("");
    const std::string lineEnd = encoder.Text("\r\n").value_or("\r\n");
    std::string header;
    for (int f = 0; f < FieldCount; ++f) {
        if (f > 0) header += dialect.delimiter;
        AppendCsvField(header, FieldName(Field(f)), dialect.delimiter);
    }
    text += encoder.Text(header).value_or(header);
    text += lineEnd;
    const std::string delimiter =
        encoder.Text(std::string(1, dialect.delimiter)).value_or(std::string(1, dialect.delimiter));
    const std::string_view quote = encoder.Bytes('"');
    // Each byte as written, padded so that it is copied in one move of eight bytes; and
    // the bytes that have a field quoted, as CsvRow quotes it (a NUL is written as a blank,
    // and every other byte as no delimiter, quote or line end, in any encoding).
    struct Piece {
        char bytes[8];
        std::size_t size;
    };
    std::array<Piece, 256> pieces{};
    std::array<bool, 256> special{};
    std::size_t longest = quote.size();
    for (int code = 0; code < 256; ++code) {
        const std::string_view bytes = encoder.Bytes(static_cast<std::uint8_t>(code));
        Piece& piece = pieces[static_cast<std::size_t>(code)];
        piece.size = std::min(bytes.size(), sizeof piece.bytes);
        std::copy_n(bytes.data(), piece.size, piece.bytes);
        longest = std::max(longest, piece.size);
    }
    special['"'] = special['\0'] = special[static_cast<std::uint8_t>(dialect.delimiter)] = true;
    // What each byte asks of its field: quoting, and more than a copy of itself (which a
    // field of such bytes only is copied as a whole).
    constexpr std::uint8_t Quoting = 1, Converting = 2;
    std::array<std::uint8_t, 256> asks{};
    for (int code = 0; code < 256; ++code) {
        const Piece& piece = pieces[static_cast<std::size_t>(code)];
        const auto byte = static_cast<std::uint8_t>(code);
        const bool itself = byte != '"' && encoder.Holds(byte) && !encoder.Replaces(byte) &&
                            piece.size == 1 && piece.bytes[0] == static_cast<char>(byte);
        asks[byte] = (special[byte] ? Quoting : 0) | (itself ? 0 : Converting);
    }
    // At most every byte doubled as a quote, the quotes and delimiters around the fields.
    const std::size_t recordRoom = RecordSize * 2 * std::max<std::size_t>(longest, 8) +
                                   FieldCount * (2 * quote.size() + delimiter.size()) +
                                   lineEnd.size() + 8;
    std::size_t at = text.size();
    const auto append = [&](std::string_view bytes) {
        std::copy_n(bytes.data(), bytes.size(), text.data() + at);
        at += bytes.size();
    };
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Grown a little at a time: the room reserved is touched only as far as it is written.
        if (text.size() < at + recordRoom) text.resize(at + recordRoom + 64 * 1024);
        for (int f = 0; f < FieldCount; ++f) {
            if (f > 0) append(delimiter);
            const std::string_view bytes = ExportedBytes(FieldView(records[r], Field(f)));
            std::uint8_t asked = 0;
            for (const char c : bytes) asked |= asks[static_cast<std::uint8_t>(c)];
            const bool quoted =
                bytes.front() == ' ' || bytes.back() == ' ' || (asked & Quoting) != 0;
            if (quoted) append(quote);
            if ((asked & Converting) == 0) {
                append(bytes);
                if (quoted) append(quote);
                continue;
            }
            for (const char c : bytes) {
                const auto code = static_cast<std::uint8_t>(c);
                if (!encoder.Holds(code)) {
                    if (++written.problemCount <= MaxReportedProblems)
                        written.problems.push_back(
                            "item " + std::to_string(r + 1) + ": field \"" + FieldName(Field(f)) +
                            "\" holds " + CodePointName(Cp437CodePoint(code)) + " (" +
                            std::string(Cp437Glyph(code)) + "), which " + encoder.Name() +
                            " cannot hold; --transliterate writes the nearest character");
                    continue;
                }
                if (encoder.Replaces(code)) ++written.replaced;
                if (code == '"') append(quote);
                const Piece& piece = pieces[code];
                std::copy_n(piece.bytes, sizeof piece.bytes, text.data() + at);
                at += piece.size;
            }
            if (quoted) append(quote);
        }
        append(lineEnd);
    }
    text.resize(at);
    if (written.problemCount > 0) written.text.clear();
    return written;
}

TextItems ReadCsvItems(std::string_view text, char delimiter, const ColumnRules& rules,
                       const StoreOptions* store) {
    TextItems result;
    Problems problems{result};
    // Each column's field (none for a column left out), from the header row.
    std::vector<std::optional<Field>> columns;
    std::vector<bool> unnamed;
    bool headerRead = false, headerGood = false;
    const auto takeHeader = [&](const CsvRecord& header) {
        std::array<bool, FieldCount> seen{};
        for (const std::string& name : header.fields) {
            const std::optional<Field> field = rules.names.FieldOf(name);
            columns.push_back(field);
            unnamed.push_back(!field && Trimmed(name).empty());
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
        // A header of which no column names a field would bring in items of nothing but
        // "n/a": a file of another program, or another dialect, taken for ours.
        if (std::none_of(columns.begin(), columns.end(),
                         [](const std::optional<Field>& field) { return field.has_value(); }))
            problems.Add(header.line, "no column of the header names a field; the fields are " +
                                          ColumnNames::Known() +
                                          ", and --map 'HEADER=FIELD' names another");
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
        TextItem& item = store ? scratch : result.items.emplace_back();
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
            } else if (unnamed[c] && !Trimmed(row.fields[c]).empty()) {
                problems.Add(row.line, "column " + std::to_string(c + 1) +
                                           " has no header but holds \"" + row.fields[c] +
                                           "\"; name it in the header row or with --map");
                if (!store) result.items.pop_back();
                return;
            }
        }
        if (store) {
            for (std::size_t f = 0; f < FieldCount; ++f)
                if (!given[f]) item.values[f].reset();
            StoreItem(item, *store, *result.stored);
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
        result.stored.emplace();
        result.stored->records.reserve(most);
        result.stored->lines.reserve(most);
    } else {
        result.items.reserve(most);
    }
    CsvError error;
    const bool wellFormed = ReadCsvRows(text, error, delimiter, [&](CsvRecord& row) {
        if (!headerRead) {
            headerRead = true;
            takeHeader(row);
        } else if (headerGood) {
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

namespace {

// An array of items, each an object of values, is two levels deep: deeper nesting is
// refused as the parser meets it, so that no text costs more memory than its own size.
constexpr int MaxJsonDepth = 16;

// Takes the parser's events one by one and builds the items as they come, without a tree of
// the whole text: what the reader holds beyond the items is the one being read.
class JsonItemsReader {
  public:
    using Json = nlohmann::json;

    JsonItemsReader(std::string_view text, const ColumnRules& rules, TextItems& result)
        : reached(text.data()), counted(text.data()), rules(rules), result(result) {}

    const char** Reached() { return &reached; }

    // After the parse: a syntax error, too deep a nesting or no array at all is the one
    // problem told, in place of anything found in the items before it.
    void Finish() {
        if (!fatal && !notArray) return;
        result = TextItems{};
        if (fatal)
            result.problems.push_back({fatal->first, fatal->second});
        else
            result.problems.push_back({1, "the text is not a JSON array of items"});
    }

    bool null() { return Value(Kind::Null); }
    bool boolean(bool value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_integer(Json::number_integer_t value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_float(Json::number_float_t value, const std::string& written) {
        if (!std::isfinite(value)) {
            fatal.emplace(Line(), "not valid JSON: number overflow parsing '" + written + "'");
            return false;
        }
        return Scalar([&] { return Json(value).dump(); });
    }
    bool string(std::string& value) { return Value(Kind::String, &value); }
    bool binary(Json::binary_t&) { return Value(Kind::Other); }
    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        if (Skipping() || depth != 2) return true;
        keyLine = Line();
        field = rules.names.FieldOf(name);
        if (!field) {
            if (rules.strict) {
                Problem(keyLine, [&] { return UnknownColumn(name, true, "field"); });
                good = false;
            } else if (noted.insert(name).second) {
                result.notes.push_back({keyLine, UnknownColumn(name, false, "field")});
            }
        } else if (std::exchange(seen[static_cast<std::size_t>(*field)], true)) {
            Problem(keyLine, [&] { return "field \"" + FieldName(*field) + "\" appears twice"; });
            good = false;
            field.reset();
        } else {
            item.fieldLines[static_cast<std::size_t>(*field)] = keyLine;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // The library's message begins with its exception's name in brackets, and a parse
        // error's with where it is, which the line already tells.
        std::string message = error.what();
        if (message.starts_with('[') && message.find("] ") != std::string::npos)
            message.erase(0, message.find("] ") + 2);
        if (message.starts_with("parse error") && message.find(": ") != std::string::npos)
            message.erase(0, message.find(": ") + 2);
        fatal.emplace(Line(), "not valid JSON: " + message);
        return false;
    }

  private:
    enum class Kind { Null, String, Scalar, Object, Array, Other };

    int Line() {
        for (; counted < reached; ++counted)
            if (*counted == '\n') ++line;
        return line;
    }
    // No more problems are kept than are ever told, so that a hostile text never grows the
    // list; the rest are counted, their messages never made.
    template <class Message> void Problem(int at, Message&& message) {
        if (result.problems.size() < static_cast<std::size_t>(MaxReportedProblems))
            result.problems.push_back({at, std::string(message())});
        else
            ++result.moreProblems;
    }
    // A number or true or false, whose text is made only where it is taken.
    template <class Text> bool Scalar(Text&& text) {
        if (Skipping() || depth != 2 || !field) return Value(Kind::Scalar);
        std::string taken = text();
        return Value(Kind::Scalar, &taken);
    }
    bool Skipping() const { return skipFrom >= 0 && depth >= skipFrom; }
    // What is inside the container just opened at this depth is of no interest.
    void SkipInside() { skipFrom = depth + 1; }

    bool Open(Kind kind) {
        if (depth >= MaxJsonDepth) {
            fatal.emplace(Line(), "nested deeper than " + std::to_string(MaxJsonDepth) +
                                      " levels; the items are objects of values");
            return false;
        }
        Value(kind);
        ++depth;
        return true;
    }
    bool Close() {
        --depth;
        if (skipFrom >= 0 && depth < skipFrom) {
            skipFrom = -1;
            return true;
        }
        if (!Skipping() && depth == 1 && inItem) {
            inItem = false;
            if (good) result.items.push_back(std::move(item));
        }
        return true;
    }

    // A value (or the start of a container) at the present depth.
    bool Value(Kind kind, std::string* text = nullptr) {
        if (Skipping()) return true;
        const bool container = kind == Kind::Object || kind == Kind::Array;
        if (depth == 0) {
            if (kind != Kind::Array) {
                notArray = true;
                if (container) SkipInside();
            }
        } else if (depth == 1) {
            if (kind == Kind::Object) {
                inItem = true;
                good = true;
                item = TextItem{};
                item.line = Line();
                seen = {};
                field.reset();
            } else {
                Problem(Line(), [] { return "an item must be an object keyed by field names"; });
                if (container) SkipInside();
            }
        } else if (depth == 2) {
            if (field && (kind == Kind::String || kind == Kind::Scalar)) {
                item.values[static_cast<std::size_t>(*field)] = std::move(*text);
            } else if (field && kind != Kind::Null) {
                Problem(keyLine, [&] {
                    return "field \"" + FieldName(*field) +
                           "\" must be a string, a number, true, false or null";
                });
                good = false;
            }
            if (container) SkipInside();
            field.reset();
        }
        return true;
    }

    const char* reached;
    const char* counted;
    int line = 1;
    const ColumnRules& rules;
    TextItems& result;
    std::optional<std::pair<int, std::string>> fatal;
    bool notArray = false;
    int depth = 0;
    int skipFrom = -1; // events at this depth and deeper are skipped; -1 for none
    std::set<std::string> noted;
    // The item being read.
    bool inItem = false;
    bool good = true;
    TextItem item;
    std::array<bool, FieldCount> seen{};
    std::optional<Field> field; // of the key just read, when its value is to be taken
    int keyLine = 0;
};

} // namespace

TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules) {
    TextItems result;
    JsonItemsReader reader(text, rules, result);
    nlohmann::json::sax_parse(CountingIterator(text.data(), reader.Reached()),
                              CountingIterator(text.data() + text.size(), reader.Reached()),
                              &reader);
    reader.Finish();
    return result;
}
