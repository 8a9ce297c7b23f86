// The files a newcomer's spreadsheet saves, made here in the shapes each program writes:
// LibreOffice in a German and an English locale (semicolons, Windows-1252, CRLF, a line
// break inside a cell), Excel's "Unicode text" (UTF-16 with tabs) and "CSV UTF-8" (with a
// byte-order mark), and Google Sheets' CSV. Each comes in with at most --encoding and
// --transliterate --truncate, every item with its title, cast, tape and length.

#include "exchange/ExportedFields.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the collection, in UTF-8.
struct Row {
    std::string title, cast, label, length;
};

// Eighty items with the names of European casts, some letters of which code page 437 lacks
// (š, ž), and one title too long for its field.
std::vector<Row> Collection() {
    const char* titles[] = {"Der Himmel \xC3\xBC"
                            "ber Berlin",
                            "Die bleierne Zeit",
                            "Stra\xC3\x9F"
                            "e der Tr\xC3\xA4ume",
                            "K\xC3\xB6nigsspiel", "M\xC3\xA4rchen"};
    const char* casts[] = {"Bruno Ganz, Solveig Dommartin",
                           "Du\xC5\xA1"
                           "an Makavejev",
                           "\xC5\xBD"
                           "elimir \xC5\xBD"
                           "ilnik",
                           "Hanna Schygulla", "J\xC3\xBCrgen Prochnow"};
    std::vector<Row> rows;
    for (int i = 0; i < 80; ++i)
        rows.push_back({std::string(titles[i % 5]) + " " + std::to_string(i + 1), casts[i % 5],
                        "T-" + std::to_string(i / 4 + 1), std::to_string(60 + i)});
    rows[7].title += std::string(60, '!'); // beyond 50: --truncate cuts it
    return rows;
}

// The rows under a header, each field quoted where the program quotes it, the comments
// with a line break inside on the third row (Alt+Enter in the cell).
std::string Delimited(const std::vector<std::string>& header, const std::vector<Row>& rows,
                      char delimiter, const char* lineEnd) {
    std::string text;
    for (std::size_t c = 0; c < header.size(); ++c)
        text += (c > 0 ? std::string(1, delimiter) : "") + header[c];
    text += lineEnd;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const std::string comment = r == 2 ? "\"erste Zeile\nzweite Zeile\"" : "ok";
        const std::string cast = row.cast.find(',') != std::string::npos && delimiter == ','
                                     ? "\"" + row.cast + "\""
                                     : row.cast;
        for (const std::string& cell :
             {row.title, std::string("Folge 1"), std::string("1987"), cast, row.label,
              std::string("0042"), row.length, std::string("Drama"), comment})
            text += cell + delimiter;
        text.back() = lineEnd[0];
        text += lineEnd + 1;
    }
    return text;
}

const std::vector<std::string> German = {
    "Titel", "Folge",      "Jahr", "Darsteller", "Band", "Z\xC3\xA4hlwerk", "L\xC3\xA4nge (Min.)",
    "Genre", "Bemerkungen"};
const std::vector<std::string> English = {"Title",   "Episode", "Year",     "Cast", "Tape #",
                                          "Counter", "Minutes", "Keywords", "Notes"};

// The value as the list shows it, back in UTF-8: the letters code page 437 lacks as their
// stand-ins, a title cut to its width.
std::string Stored(std::string value, std::size_t width) {
    for (const auto& [from, to] : {std::pair{"\xC5\xA1", "s"}, {"\xC5\xBD", "Z"}}) {
        for (std::size_t at; (at = value.find(from)) != std::string::npos;)
            value.replace(at, std::string(from).size(), to);
    }
    std::size_t characters = 0, at = 0;
    for (; at < value.size() && characters < width; ++characters) do
            ++at;
        while (at < value.size() && (value[at] & 0xC0) == 0x80);
    return value.substr(0, at);
}

TEST(SpreadsheetFiles, EachComesInWithEveryItemWhole) {
    const std::vector<Row> rows = Collection();
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        const char* options;
    } cases[] = {
        {"LibreOffice, German", "lo-de.csv",
         Converted(Delimited(German, rows, ';', "\r\n"), "CP1252"), "--encoding cp1252"},
        {"LibreOffice, German, its encoding guessed", "lo-de.csv",
         Converted(Delimited(German, rows, ';', "\r\n"), "CP1252"), "--encoding auto"},
        {"LibreOffice, English", "lo-en.csv",
         Converted(Delimited(English, rows, ';', "\r\n"), "CP1252"), "--encoding cp1252"},
        {"Excel, Unicode text", "excel.txt",
         "\xFF\xFE" + Converted(Delimited(English, rows, '\t', "\r\n"), "UTF-16LE"), ""},
        {"Excel, CSV UTF-8", "excel.csv", "\xEF\xBB\xBF" + Delimited(German, rows, ';', "\r\n"),
         ""},
        {"Google Sheets", "sheets.csv", Delimited(English, rows, ',', "\r\n"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir.Path() / c.file, c.bytes);
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), std::string("import --transliterate --truncate ") + c.options +
                                         " " + c.file);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.err.find("imported 80 items"), std::string::npos) << outcome.err;
        const std::vector<InventoryRecord> records =
            RecordsOf(ReadFileBytes(dir.Path() / "Tapolog.Dat"));
        ASSERT_EQ(records.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(ListedValue(records[r], Field::ShowTitle), Stored(rows[r].title, 50)) << r;
            EXPECT_EQ(ListedValue(records[r], Field::Starring), Stored(rows[r].cast, 60)) << r;
            EXPECT_EQ(ListedValue(records[r], Field::TapeLabel), rows[r].label) << r;
            EXPECT_EQ(ListedValue(records[r], Field::LengthMin), rows[r].length) << r;
        }
        EXPECT_EQ(ListedValue(records[2], Field::Comments), "erste Zeile zweite Zeile");
    }
}

// Without --encoding, a file in another one is told once, at the first byte that is no UTF-8,
// with the encoding it reads as; nothing is imported, and the header's words are never
// shown undecoded.
TEST(SpreadsheetFiles, AnotherEncodingIsToldOnceWithItsGuess) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "lo-de.csv",
                   Converted(Delimited(German, Collection(), ';', "\r\n"), "CP1252"));
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), "import lo-de.csv");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tapolog: lo-de.csv is not UTF-8 (line 1, byte 0xE4); it reads as "
                           "Windows-1252: --encoding cp1252\ntapolog: nothing was imported\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));

    // --encoding auto says what it took.
    const ProgramOutcome guessed =
        RunTapologIn(dir.Path(), "import --check --encoding auto --transliterate --truncate "
                                 "lo-de.csv");
    EXPECT_EQ(guessed.status, 0) << guessed.err;
    EXPECT_NE(guessed.err.find("lo-de.csv is read as Windows-1252 (--encoding cp1252)"),
              std::string::npos)
        << guessed.err;
    EXPECT_NE(guessed.out.find("  Z\xC3\xA4hlwerk -> counter\n"), std::string::npos) << guessed.out;
}

} // namespace
