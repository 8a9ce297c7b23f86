// The CSV writer and reader against plain ones written here byte by byte: random records
// and random texts, each written or read both ways, the results equal to the byte. The
// fast ones copy whole runs and fields; the plain ones say what the bytes must be.

#include "exchange/csv/CsvRows.h"
#include "exchange/ExportedFields.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/Encodings.h"
#include "store/InventoryRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The CSV writer's output, one byte at a time: each field without the blanks and NULs
// that pad it (a field of them only kept whole), quoted where it begins or ends with a
// blank or holds a quote, a NUL or the delimiter, begun with a ' where it would begin with
// what starts a formula and the dialect says so, each byte in the encoding; problems counts
// the bytes the encoding cannot hold.
std::string PlainCsv(const std::vector<InventoryRecord>& records, const CsvDialect& dialect,
                     const TextEncoder& encoder, int& problems) {
    std::string text;
    // A byte-order mark only where the encoding has one.
    if (dialect.byteOrderMark) text += encoder.Text("\xEF\xBB\xBF").value_or("");
    const std::string delimiter = *encoder.Text(std::string(1, dialect.delimiter));
    const std::string lineEnd = *encoder.Text("\r\n");
    for (int f = 0; f < FieldCount; ++f) {
        if (f > 0) text += delimiter;
        text += FieldName(Field(f));
    }
    text += lineEnd;
    for (const InventoryRecord& record : records) {
        for (int f = 0; f < FieldCount; ++f) {
            if (f > 0) text += delimiter;
            std::string_view bytes = FieldView(record, Field(f));
            std::size_t end = bytes.size();
            while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
            if (end > 0) bytes = bytes.substr(0, end);
            bool quoted = bytes.front() == ' ' || bytes.back() == ' ';
            for (const char c : bytes)
                quoted = quoted || c == '"' || c == '\0' || c == dialect.delimiter;
            if (quoted) text += encoder.Bytes('"');
            if (dialect.escapeFormulas) {
                const std::string first(encoder.Bytes(static_cast<std::uint8_t>(bytes.front())));
                for (const char start : {'=', '+', '-', '@', '\t', '\r'})
                    if (first.starts_with(*encoder.Text(std::string(1, start)))) {
                        text += *encoder.Text("'");
                        break;
                    }
            }
            for (const char c : bytes) {
                const auto code = static_cast<std::uint8_t>(c);
                if (!encoder.Holds(code)) {
                    ++problems;
                    continue;
                }
                if (code == '"') text += encoder.Bytes('"');
                text += encoder.Bytes(code);
            }
            if (quoted) text += encoder.Bytes('"');
        }
        text += lineEnd;
    }
    return text;
}

// What the reader gives for a text: each row's line and fields, or where and why it stops.
struct ReadResult {
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    bool good = true;
    CsvError error;
};

// The reader's rows, read one byte at a time by the grammar: an empty line holds no row,
// a quoted field runs to its lone closing quote, a CR must come before an LF.
ReadResult PlainRead(std::string_view text, char delimiter) {
    ReadResult result;
    const auto fail = [&](int line, const char* message) {
        result.good = false;
        result.error = {line, message};
        return result;
    };
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    int line = 1;
    const auto more = [&] { return at < text.size(); };
    while (more()) {
        if (text[at] == '\n' || text.substr(at, 2) == "\r\n") {
            at += text[at] == '\n' ? 1 : 2;
            ++line;
            continue;
        }
        std::pair<int, std::vector<std::string>> row{line, {}};
        for (;;) {
            std::string field;
            if (text[at] == '"') {
                const int opened = line;
                ++at;
                for (;;) {
                    if (!more()) return fail(opened, "a quoted field is never closed");
                    const char c = text[at++];
                    if (c == '"') {
                        if (!more() || text[at] != '"') break;
                        ++at;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                if (more() && text[at] != delimiter && text[at] != '\n' && text[at] != '\r')
                    return fail(line, "text after the closing quote of a field");
            } else {
                while (more() && text[at] != delimiter && text[at] != '\n' && text[at] != '\r' &&
                       text[at] != '"')
                    field += text[at++];
                if (more() && text[at] == '"')
                    return fail(line, "a quote inside a field that is not quoted");
            }
            row.second.push_back(field);
            if (!more()) break;
            const char c = text[at++];
            if (c == delimiter) {
                if (!more()) row.second.emplace_back();
                if (!more()) break;
                continue;
            }
            if (c == '\r' && (!more() || text[at++] != '\n'))
                return fail(line, "a carriage return that no line feed follows");
            ++line;
            break;
        }
        result.rows.push_back(row);
    }
    return result;
}

ReadResult FastRead(std::string_view text, char delimiter) {
    ReadResult result;
    result.good = ReadCsvRows(text, result.error, delimiter, [&](CsvRecord& row) {
        result.rows.emplace_back(row.line, row.fields);
    });
    return result;
}

// Bytes for fields from a few of each kind: letters, blanks and NULs, the bytes that have
// a field quoted, code page 437 letters and box glyphs.
char RandomByte(std::mt19937& random, std::string_view from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

TEST(CsvReference, WriterGivesThePlainWritersBytes) {
    std::mt19937 random(20270102);
    // Box glyphs come out as - where they are transliterated, and begin a formula so. The
    // set is as long as the literal, its NULs counted and its closing one not.
    constexpr char Bytes[] = "ab Z09 \0\0,;\t\"\x82\x9A\xC4\xE1\x0A\x0D\x7F=+-@";
    const std::string bytes(Bytes, sizeof Bytes - 1);
    for (const char* encoding : {"", "cp1252", "cp850"}) {
        const TextEncoder encoder(encoding, true);
        // Most rounds only with bytes the encoding holds, so that the text is written.
        std::string held;
        for (const char c : bytes)
            if (encoder.Holds(static_cast<std::uint8_t>(c))) held += c;
        for (int round = 0; round < 40; ++round) {
            const std::string_view from = round % 4 == 3 ? bytes : held;
            std::vector<InventoryRecord> records(std::uniform_int_distribution(0, 30)(random));
            for (InventoryRecord& record : records) {
                record.fill(' ');
                // Each field filled to a random length, the rest left as padding.
                for (int f = 0; f < FieldCount; ++f) {
                    const FieldLayout layout = LayoutOf(Field(f));
                    const int length = std::uniform_int_distribution(0, layout.width)(random);
                    for (int i = 0; i < length; ++i)
                        record[static_cast<std::size_t>(layout.offset + i)] =
                            static_cast<std::uint8_t>(RandomByte(random, from));
                }
            }
            const CsvDialect dialect{RandomByte(random, ",;\t"), round % 2 == 1, round % 3 != 0};
            int problems = 0;
            const std::string plain = PlainCsv(records, dialect, encoder, problems);
            const WrittenItems written = ItemsCsv(records, dialect, encoder);
            ASSERT_EQ(written.problemCount, problems) << encoding << ", round " << round;
            // A text with a byte it cannot hold is not written at all.
            const std::string expected = problems > 0 ? "" : plain;
            const auto differ = std::mismatch(written.text.begin(), written.text.end(),
                                              expected.begin(), expected.end());
            ASSERT_EQ(written.text, expected)
                << "encoding " << encoding << ", round " << round << ": from byte "
                << differ.first - written.text.begin() << " on";
        }
    }
}

TEST(CsvReference, ReaderGivesThePlainReadersRowsAndErrors) {
    std::mt19937 random(20270103);
    // Mostly letters, so that runs are long; every byte the grammar looks at among them.
    const std::string_view bytes = "aaaaaaaaaaaaaabbbbbbb  ,,;;\t\"\"\"\r\n\n\xC3\xA9";
    int malformed = 0;
    for (int round = 0; round < 4000; ++round) {
        const char delimiter = RandomByte(random, ",;\t");
        std::string text;
        if (round % 7 == 0) text += "\xEF\xBB\xBF";
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 60)(random);
        for (std::size_t i = 0; i < length; ++i) text += RandomByte(random, bytes);
        const ReadResult fast = FastRead(text, delimiter), plain = PlainRead(text, delimiter);
        malformed += plain.good ? 0 : 1;
        ASSERT_EQ(fast.good, plain.good) << text;
        ASSERT_EQ(fast.rows, plain.rows) << text;
        if (!plain.good) {
            EXPECT_EQ(fast.error.line, plain.error.line) << text;
            EXPECT_EQ(fast.error.message, plain.error.message) << text;
        }
    }
    // Both kinds of text came up often enough to compare.
    EXPECT_GT(malformed, 400);
    EXPECT_LT(malformed, 3600);
}

} // namespace
