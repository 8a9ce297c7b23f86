#include "exchange/csv/CsvWriter.h"

#include "exchange/ExportedFields.h"
#include "exchange/Problems.h"
#include "exchange/ReadItems.h"
#include "exchange/csv/CsvRows.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <array>

namespace {

// What gathers before it is handed on.
constexpr std::size_t HandedOnAt = 64 * 1024;

} // namespace

std::string CsvItemsText(std::span<const InventoryRecord> records) {
    return ItemsCsv(records, {}, Utf8Encoder()).text;
}

WrittenItems ItemsCsv(std::span<const InventoryRecord> records, const CsvDialect& dialect,
                      const TextEncoder& encoder) {
    TextSink whole;
    WrittenItems written = WriteItemsCsv(RecordSpan(records), dialect, encoder, whole);
    if (written.problemCount == 0) written.text = std::move(whole.text);
    return written;
}

WrittenItems WriteItemsCsv(const RecordSource& records, const CsvDialect& dialect,
                           const TextEncoder& encoder, TextSink& out) {
    WrittenItems written;
    // The rows are made in a block of their own, handed on whenever it holds enough.
    std::string text;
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
    // The characters that begin a formula as written, and what begins a cell escaped for one.
    std::vector<std::string> formulaStarts;
    if (dialect.escapeFormulas)
        for (const char c : FormulaStarts)
            formulaStarts.push_back(encoder.Text(std::string(1, c)).value_or(std::string(1, c)));
    const std::string apostrophe = encoder.Text("'").value_or("'");
    const auto beginsAFormula = [&](std::uint8_t first) {
        const std::string_view written(pieces[first].bytes, pieces[first].size);
        return std::any_of(formulaStarts.begin(), formulaStarts.end(),
                           [&](const std::string& start) { return written.starts_with(start); });
    };
    // At most every byte doubled as a quote, the quotes, apostrophes and delimiters around
    // the fields.
    const std::size_t recordRoom =
        RecordSize * 2 * std::max<std::size_t>(longest, 8) +
        FieldCount * (2 * quote.size() + apostrophe.size() + delimiter.size()) + lineEnd.size() + 8;
    std::size_t at = text.size();
    const auto append = [&](std::string_view bytes) {
        std::copy_n(bytes.data(), bytes.size(), text.data() + at);
        at += bytes.size();
    };
    std::size_t r = 0;
    records.ForEach([&](const InventoryRecord& record) {
        // Grown a little at a time: the room reserved is touched only as far as it is written.
        if (text.size() < at + recordRoom) text.resize(at + recordRoom + HandedOnAt);
        for (int f = 0; f < FieldCount; ++f) {
            if (f > 0) append(delimiter);
            const std::string_view bytes = ExportedBytes(FieldView(record, Field(f)));
            std::uint8_t asked = 0;
            for (const char c : bytes) asked |= asks[static_cast<std::uint8_t>(c)];
            const bool quoted =
                bytes.front() == ' ' || bytes.back() == ' ' || (asked & Quoting) != 0;
            if (quoted) append(quote);
            if (beginsAFormula(static_cast<std::uint8_t>(bytes.front()))) append(apostrophe);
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
        ++r;
        if (at >= HandedOnAt) {
            out.text.append(text.data(), at);
            out.Spill();
            at = 0;
        }
    });
    out.text.append(text.data(), at);
    return written;
}

void WriteColumnsCsv(const RecordSource& records, std::span<const Field> columns,
                     const CsvDialect& dialect, TextSink& out) {
    std::vector<std::string> values;
    for (const Field field : columns) values.push_back(FieldName(field));
    out.text += CsvRow(values, dialect.delimiter);
    records.ForEach([&](const InventoryRecord& record) {
        values.clear();
        for (const Field field : columns) {
            std::string value = ExportedValue(FieldView(record, field));
            if (dialect.escapeFormulas && BeginsAFormula(value)) value.insert(0, 1, '\'');
            values.push_back(std::move(value));
        }
        out.text += CsvRow(values, dialect.delimiter);
        out.Spill();
    });
}
