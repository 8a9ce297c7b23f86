// The table of formats: what each command offers and says of it, how a file's name and first
// bytes name its format, and the manual page and the completion kept to the table.

#include "exchange/Formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Formats, EachCommandOffersAndDescribesItsOwn) {
    struct Case {
        FormatUse use;
        Format byDefault;
        std::vector<std::string> names;
        const char* help;
    };
    const Case cases[] = {
        {ExportUse,
         Format::Csv,
         {"csv", "json", "tellico", "dat", "html"},
         "csv (the default), json, tellico, dat or html"},
        {ImportUse,
         Format::Csv,
         {"csv", "json", "jsonl", "tellico", "gcstar", "clz", "dat"},
         "csv (the default), json, jsonl (one JSON object a line), tellico, gcstar (GCstar's "
         "films), clz (CLZ Movies' XML export) or dat"},
        {ListUse,
         Format::Text,
         {"text", "csv", "json", "table", "tsv"},
         "text (the printed listing), csv, json, table or tsv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNames(c.use), c.names) << c.help;
        EXPECT_EQ(FormatChoices(c.use, c.byDefault), c.help);
        for (const std::string& name : c.names) {
            ASSERT_TRUE(FormatNamed(name)) << name;
            EXPECT_EQ(FormatOf(*FormatNamed(name)).name, name);
        }
    }
    EXPECT_FALSE(FormatNamed("CSV"));
    EXPECT_FALSE(FormatNamed(""));
}

TEST(Formats, AFilesNameOrFirstBytesTellItsFormat) {
    struct Case {
        std::string what;
        std::optional<Format> format;
    };
    const Case names[] = {
        {"tapes.csv", Format::Csv},      {"TAPES.CSV", Format::Csv},
        {"a/b.json", Format::Json},      {"tapes.Json", Format::Json},
        {"tapes.txt", Format::Csv},      {"csv", std::nullopt},
        {"tapes.TSV", Format::Csv},      {"tapes.tc", Format::Tellico},
        {"t.xml", Format::Tellico},      {"a.jsonl", Format::JsonLines},
        {"a.NDJSON", Format::JsonLines}, {"Tapolog.Dat", Format::Dat},
        {"films.gcs", Format::Gcstar},   {".csv", std::nullopt},
        {"tapes.csv.gz", std::nullopt},
    };
    for (const Case& c : names) EXPECT_EQ(FormatOfName(c.what, ImportUse), c.format) << c.what;
    const Case bytes[] = {
        {"[{\"Show Title\": \"x\"}]", Format::Json},
        {" \r\n\t{", Format::Json},
        {"{\"Show Title\": \"a\"}\n{\"Show Title\": \"b\"}\n", Format::JsonLines},
        {"\xEF\xBB\xBF{\"a\": 1}\r\n{", Format::JsonLines},
        // An object over lines, or one alone on its line, is JSON.
        {"{\n\"movies\": []}\n", Format::Json},
        {"{\"movies\": []}\n", Format::Json},
        // XML is told by its root element: GCstar's, CLZ's, or else Tellico's.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\" items=\"2\">",
         Format::Gcstar},
        {"<?xml version=\"1.0\"?>\n<movieinfo>\n", Format::Clz},
        {"<?xml version=\"1.0\"?>\n<tellico syntaxVersion=\"11\">", Format::Tellico},
        {"<?xml version=\"1.0\"?>\n<collection type=\"3\">", Format::Tellico},
        {"\xEF\xBB\xBF[", Format::Json},
        {"Show Title,Starring\r\n", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"<?xml version=\"1.0\"?>", Format::Tellico},
        {"\xEF\xBB\xBF <tellico", Format::Tellico},
        {"PK\x03\x04", Format::Tellico},
        {std::string(2 * RecordSize, 'x'), Format::Dat},
        {std::string(RecordSize, 'x') + "\n" + std::string(RecordSize - 1, 'x'), std::nullopt},
        {std::string(RecordSize + 1, 'x'), std::nullopt},
        // UTF-16 is decoded first, with its byte-order mark or without one.
        {std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12), Format::Tellico},
        {std::string("\xFE\xFF\0<\0?\0x\0m\0l", 12), Format::Tellico},
        {std::string(" \0\r\0\n\0<\0t\0e\0l\0l\0i\0c\0o\0", 22), Format::Tellico},
        {std::string("\0<\0?\0x\0m\0l", 10), Format::Tellico},
        {std::string("[\0{\0", 4), Format::Json},
        {std::string("\xFF\xFES\0h\0o\0w\0", 10), std::nullopt},
    };
    for (const Case& c : bytes) EXPECT_EQ(FormatOfBytes(c.what, ImportUse), c.format) << c.what;
    // The listing is written, never read: nothing names it for import.
    for (const FormatRow& row : Formats())
        if (!(row.uses & ImportUse)) {
            EXPECT_EQ(row.read, nullptr) << row.name;
        }
}

// Import's choice from the name and the bytes together: the name where the bytes say
// nothing against it, the bytes where there is no name.
TEST(Formats, ImportTakesTheNamesFormatUnlessTheBytesSayAnother) {
    const std::string oneLine = "Show Title,Comments" + std::string(RecordSize - 19, ' ');
    const std::string records(2 * RecordSize, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        Format format;
        std::optional<Format> contrary;
    };
    const Case cases[] = {
        // A line of text as long as a record, or as two, is text under a text name.
        {"one.csv", oneLine, Format::Csv, std::nullopt},
        {"ONE.TXT", records, Format::Csv, std::nullopt},
        {"", oneLine, Format::Dat, std::nullopt},
        {"one", oneLine, Format::Dat, std::nullopt},
        {"Old.Dat", records, Format::Dat, std::nullopt},
        // A data file that ends in a piece of a record tells nothing by its bytes.
        {"Old.Dat", records + "x", Format::Dat, std::nullopt},
        {"", "Show Title\r\nMars\r\n", Format::Csv, std::nullopt},
        {"", "[]", Format::Json, std::nullopt},
        {"a.json", "[]", Format::Json, std::nullopt},
        {"a.json", "{\"a\": 1}\n{\"a\": 2}", Format::JsonLines, std::nullopt},
        {"a.ndjson", "{\"a\": 1}\n{\"a\": 2}", Format::JsonLines, std::nullopt},
        {"export.xml", "<?xml version=\"1.0\"?><movieinfo>", Format::Clz, std::nullopt},
        {"films.xml", "<collection type=\"GCfilms\">", Format::Gcstar, std::nullopt},
        {"films.gcs", "<?xml version=\"1.0\"?><movieinfo>", Format::Gcstar, Format::Clz},
        {"a.json", "Show Title\r\n", Format::Json, Format::Csv},
        {"a.csv", "[{}]", Format::Csv, Format::Json},
        {"a.dat", "<?xml version=\"1.0\"?>", Format::Dat, Format::Tellico},
        {"a.tc", records, Format::Tellico, Format::Dat},
        // Bytes that are no text are not called delimited text: the name's reader says
        // what they are not.
        {"a.tc", std::string("\x89PNG\r\n\x1A\n\0\0", 10), Format::Tellico, std::nullopt},
        {"a.json", std::string(64, '\x01'), Format::Json, std::nullopt},
        {"a.json", "Caf\xE9,\x93Noir\x94\r\n", Format::Json, Format::Csv},
        {"a.xml", std::string("<\0?\0x\0m\0l\0", 10), Format::Tellico, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.bytes.substr(0, 20));
        const ImportFormat found = ImportFormatOf(c.name, c.bytes);
        EXPECT_EQ(found.format, c.format);
        EXPECT_EQ(found.contrary, c.contrary);
    }
}

// The values the manual page's synopsis gives --format under each command: the .BR line
// after ".RB [ \-\-format", "csv | json ]" as {"csv", "json"}.
std::map<std::string, std::vector<std::vector<std::string>>> ManualFormatLists() {
    std::ifstream page(TAPOLOG_SOURCE_DIR "/doc/tapolog.1.in");
    // EXPECT, since ASSERT returns without a value and this function has one to return. An
    // unopened page gives an empty map, which the caller's ASSERT then reports.
    EXPECT_TRUE(page) << "doc/tapolog.1.in";
    std::map<std::string, std::vector<std::vector<std::string>>> lists;
    std::string command, line;
    bool formatNext = false;
    while (std::getline(page, line)) {
        // A command holds until the next one is seen. Print, tapes, duplicates and stats are
        // looked for too, so that a --format under them is not counted as list's.
        for (const char* name :
             {"export", "import", "list", "print", "tapes", "duplicates", "stats"})
            if (line == std::string(".B ") + name || line == std::string(".B tapolog ") + name)
                command = name;
        if (formatNext && line.rfind(".BR ", 0) == 0) {
            std::vector<std::string> names;
            std::istringstream words(line.substr(4));
            for (std::string word; words >> word;)
                if (word != "|" && word != "]") names.push_back(word);
            lists[command].push_back(names);
        }
        // Set after the check above, so it speaks of the previous line: only a .BR line directly
        // below --format is taken.
        formatNext = line == ".RB [ \\-\\-format";
    }
    return lists;
}

TEST(Formats, TheManualPageListsTheTablesFormatsForEachCommand) {
    const auto lists = ManualFormatLists();
    const std::pair<const char*, FormatUse> commands[] = {
        {"export", ExportUse}, {"import", ImportUse}, {"list", ListUse}};
    for (const auto& [command, use] : commands) {
        ASSERT_TRUE(lists.count(command)) << command << " has no --format in the manual page";
        // A command may have several lists in the page, and each must agree, order included.
        for (const std::vector<std::string>& names : lists.at(command))
            EXPECT_EQ(names, FormatNames(use)) << command;
    }
}

} // namespace
