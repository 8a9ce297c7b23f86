// export and import through the built program: the round trip to identical bytes, every
// refused import leaving the data file as it was, and the directory lock.

#include "cli/Export.h"
#include "cli/Import.h"
#include "exchange/csv/CsvWriter.h"
#include "platform/Errors.h"
#include "platform/SafeText.h"
#include "store/DirectoryLock.h"
#include "tests/cli/RunTapolog.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/Records.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Records that a careless export or import would spoil.
std::vector<InventoryRecord> HostileRecords() {
    // The all-blank record and the "n/a" record sit here together on purpose: an empty field is
    // imported as "n/a", so the two come back distinct only if the export writes blank fields as
    // blanks. The third record fills nearly every field to its full width with bytes that quoting
    // or re-encoding must enlarge: quotes, commas and codes above 0x7F. That catches a width
    // measured on the encoded text instead of on the characters.
    std::vector<InventoryRecord> records{
        MakeRecord({{Field::ShowTitle, "He said \"hi\", then \"\"bye\"\""},
                    {Field::EpisodeTitle, "\"quoted\""},
                    {Field::Starring, "Ames, Ann; Bell, Bo"},
                    {Field::Comments, ",,,"}}),
        MakeRecord({{Field::ShowTitle, "line\r\nbreak"},
                    {Field::EpisodeTitle, "\rcarriage"},
                    {Field::KeyPhrases, "feed\n"},
                    {Field::Comments, "\f\t\x1b[31m"}}),
        MakeRecord({{Field::ShowTitle, std::string(50, 'W')},
                    {Field::EpisodeTitle, std::string(50, '\xDB')},
                    {Field::DateYear, std::string(14, '9')},
                    {Field::Starring, std::string(60, '"')},
                    {Field::TapeLabel, std::string(10, ',')},
                    {Field::TapeCounter, "12345"},
                    {Field::LengthMin, "999"},
                    {Field::KeyPhrases, std::string(74, '\xFF')},
                    {Field::Comments, std::string(73, 'c') + "\x7F"}}),
        MakeRecord({{Field::ShowTitle, "n/a"},
                    {Field::EpisodeTitle, "n/a"},
                    {Field::DateYear, "n/a"},
                    {Field::Starring, "n/a"},
                    {Field::TapeLabel, "n/a"},
                    {Field::TapeCounter, "n/a"},
                    {Field::LengthMin, "n/a"},
                    {Field::KeyPhrases, "n/a"},
                    {Field::Comments, "n/a"}}),
        MakeRecord({}), // every field blank
        MakeRecord({{Field::ShowTitle, " "},
                    {Field::EpisodeTitle, "  leading"},
                    {Field::LengthMin, " 5"},
                    {Field::Comments, "\xA0\xFF"}}),
    };
    // Every code page 437 code but NUL, over records of their own.
    for (int first = 1; first < 256; first += RecordSize) {
        // The field widths used in these tests (50, 50, 14, 60, 10, 5, 3, 74, 74) add up to 340,
        // more than the 255 codes wanted, so the first pass already holds them all and the next
        // value of first is past 255.
        InventoryRecord record;
        // The remainder keeps each byte within 1 to 255. With first at 1, i = 0 gives 1, i = 254
        // gives 255, and i = 255 wraps to 1 again, so a NUL never gets in. A NUL would spoil the
        // round trip, because export shows it as a blank and the import could not tell the two
        // apart.
        for (int i = 0; i < RecordSize; ++i)
            record[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(1 + (first - 1 + i) % 255);
        // The record is stored whole, so these codes also land across field borders, including at
        // the ends of fields, where trimming the padding could go wrong.
        records.push_back(record);
    }
    return records;
}

// The data file has no header and no separators: it is the records laid end to end, so item n
// starts at n * RecordSize. The tests build their files with this helper and check sizes as
// multiples of RecordSize for the same reason.
std::string Bytes(const std::vector<InventoryRecord>& records) {
    std::string bytes;
    for (const InventoryRecord& record : records) bytes.append(record.begin(), record.end());
    return bytes;
}

// The check goes through three directories: one exports, a second imports the named file, a third
// imports the same text from standard input. Each import starts without a data file, since an
// import appends and leftovers would make the comparison with the original bytes meaningless.
TEST(ExportImport, RoundTripGivesTheSameBytesInBothFormats) {
    const std::string original = Bytes(HostileRecords());
    for (const char* format : {"csv", "json"}) {
        TempDir from, to;
        WriteFileBytes(from.Path() / "Tapolog.Dat", original);
        const ProgramOutcome exported =
            RunTapologIn(from.Path(), std::string("export --format ") + format + " items");
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_TRUE(exported.out.empty());
        // Only the exported text crosses to the second directory, so the data file compared below
        // can have come from nothing else.
        std::filesystem::copy_file(from.Path() / "items", to.Path() / "items");
        const ProgramOutcome imported =
            RunTapologIn(to.Path(), std::string("import --quiet --format ") + format + " items");
        ASSERT_EQ(imported.status, 0) << imported.err;
        // With --quiet a successful import prints no summary, so anything on standard error here
        // would be a warning, and a warning would mean the text lost something on the way.
        EXPECT_TRUE(imported.err.empty()) << imported.err;
        EXPECT_EQ(ReadFileBytes(to.Path() / "Tapolog.Dat"), original) << format;
        EXPECT_EQ(ReadFileBytes(from.Path() / "Tapolog.Dat"), original) << "export changed it";

        // Standard output and standard input carry the same text.
        EXPECT_EQ(RunTapologIn(from.Path(), std::string("export --format ") + format).out,
                  ReadFileBytes(from.Path() / "items"));
        TempDir again;
        std::filesystem::copy_file(from.Path() / "items", again.Path() / "items");
        // The dash makes import read standard input, and the last argument names the file in that
        // directory which is fed to it.
        EXPECT_EQ(
            RunTapologIn(again.Path(), std::string("import --format ") + format + " -", "items")
                .status,
            0);
        EXPECT_EQ(ReadFileBytes(again.Path() / "Tapolog.Dat"), original) << format << " from stdin";
    }
}

// One record pins down the exact export text. Byte 0x82 is é and byte 0x01 is a smiling face in
// code page 437, and both must come out as UTF-8. The fields not given stay blank and are expected
// at full width in quotes.
TEST(ExportImport, ExportShowsGlyphsTrimsPaddingAndKeepsBlankFields) {
    TempDir dir;
    InventoryRecord record = MakeRecord({{Field::ShowTitle, "Z\x82"
                                                            "bra \x01"},
                                         {Field::Starring, "n/a"}});
    // Byte 100 is the first of the date, after two titles of 50 bytes each. The expected text
    // below has 14 plain blanks in that column.
    record[100] = 0; // a NUL in the date shows as a blank
    WriteFileBytes(dir.Path() / "Tapolog.Dat", std::string(record.begin(), record.end()));
    const ProgramOutcome csv = RunTapologIn(dir.Path(), "export");
    // A title loses its trailing padding, but a blank field keeps its full width in quotes.
    // Written as nothing, it would come back as "n/a", and so would a single blank; the narrowest
    // field is 3 wide, so its blanks are safely more than one and stay blanks on import.
    EXPECT_EQ(csv.out, "Show Title,Episode Title,(c) Date/Year,Starring,Tape Label/#,Tape Counter,"
                       "Length (min),Key Phrases,Comments\r\n"
                       "Z\xC3\xA9"
                       "bra \xE2\x98\xBA,\"" +
                           std::string(50, ' ') + "\",\"" + std::string(14, ' ') + "\",n/a,\"" +
                           std::string(10, ' ') + "\",\"     \",\"   \",\"" + std::string(74, ' ') +
                           "\",\"" + std::string(74, ' ') + "\"\r\n");
    const ProgramOutcome json = RunTapologIn(dir.Path(), "export --format json");
    EXPECT_NE(json.out.find("\"Show Title\": \"Z\xC3\xA9"
                            "bra \xE2\x98\xBA\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"Starring\": \"n/a\""), std::string::npos);

    // The data file is refused as the export's target under both spellings, so the check cannot be
    // a plain comparison of the argument with the name. Writing over it would replace the
    // inventory with its own CSV text.
    for (const char* itself : {"Tapolog.Dat", "./Tapolog.Dat"}) {
        const ProgramOutcome over = RunTapologIn(dir.Path(), std::string("export ") + itself);
        EXPECT_EQ(over.status, 1) << itself;
        EXPECT_EQ(LineCount(over.err), 1) << over.err;
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"),
                  std::string(record.begin(), record.end()));
    }

    // A directory without a data file counts as an empty inventory and not as an error: JSON gives
    // an empty array, CSV the header row alone.
    TempDir empty;
    EXPECT_EQ(RunTapologIn(empty.Path(), "export --format json").out, "[]\n");
    EXPECT_EQ(RunTapologIn(empty.Path(), "export").out.find("Show Title,"), 0u);
    EXPECT_EQ(LineCount(RunTapologIn(empty.Path(), "export").out), 1);
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "Tapolog.Dat")) << "export made a file";
}

// A file named to export replaces the one there whole, through a link too, with its
// permissions; a write that fails (here past a file size limit) leaves the old file and
// nothing beside it.
TEST(ExportImport, ExportReplacesAFileWholeOrNotAtAll) {
    TempDir dir;
    std::vector<InventoryRecord> records;
    for (int i = 0; i < 40; ++i) records.push_back(TitledRecord("Item " + std::to_string(i)));
    WriteFileBytes(dir.Path() / "Tapolog.Dat", Bytes(records));
    const std::string text = RunTapologIn(dir.Path(), "export").out;
    // The limit set below is 4 blocks of 512 bytes, 2048 in all. Text longer than 4096 bytes is
    // sure to cross it, so the write must fail partway and not merely come close.
    ASSERT_GT(text.size(), 4096u);
    WriteFileBytes(dir.Path() / "good.csv", "good\n");
    // Mode 640 differs from the 644 that a new file gets under the common umask of 022, so a
    // replacement that forgot to carry the permissions over would be noticed.
    std::filesystem::permissions(dir.Path() / "good.csv", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read);
    // The link's target is relative and so is looked up from the link's own directory, not from
    // the directory the test runs in.
    std::filesystem::create_symlink("good.csv", dir.Path() / "link.csv");
    // Directory iteration has no promised order, hence the sort. The comparison is by byte value,
    // which puts the capital T of Tapolog.Dat before the lower-case names in the list below.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files{"Tapolog.Dat", "good.csv", "link.csv"};

    for (const char* name : {"good.csv", "link.csv"}) {
        // The shell's limit in 512-byte blocks; the signal ignored, the write fails instead.
        const ProgramOutcome failed = RunTapologIn(dir.Path(), std::string("export ") + name, "",
                                                   "", "trap '' XFSZ; ulimit -f 4;");
        EXPECT_EQ(failed.status, 1) << name;
        EXPECT_EQ(LineCount(failed.err), 1) << failed.err;
        // The message repeats the name given on the command line: exporting to the link must
        // complain about link.csv, although the file behind it is good.csv.
        EXPECT_NE(failed.err.find(std::string("cannot write ") + name), std::string::npos)
            << failed.err;
        EXPECT_EQ(ReadFileBytes(dir.Path() / "good.csv"), "good\n") << name;
        // A partly written temporary file left in the directory would appear here as a fourth
        // name.
        EXPECT_EQ(entries(), files) << name;
    }
    for (const char* name : {"good.csv", "link.csv"}) {
        // The old contents are put back before each pass. Otherwise the pass through the link
        // would succeed on the text that the first pass had left in good.csv.
        WriteFileBytes(dir.Path() / "good.csv", "good\n");
        ASSERT_EQ(RunTapologIn(dir.Path(), std::string("export ") + name).status, 0) << name;
        EXPECT_EQ(ReadFileBytes(dir.Path() / "good.csv"), text) << name;
        EXPECT_EQ(entries(), files) << name;
        // The replacement must happen to the file the link leads to. Renaming a new file onto
        // link.csv itself would turn the link into a regular file and leave good.csv with its old
        // text.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.csv"));
        EXPECT_EQ(std::filesystem::status(dir.Path() / "good.csv").permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read);
    }
    // What is not a regular file is written where it is.
    EXPECT_EQ(RunTapologIn(dir.Path(), "export /dev/null").status, 0);
    // Standard output is a stream here, so there is nothing to replace: the text must simply
    // arrive, the same as from an export that names no file.
    EXPECT_EQ(RunTapologIn(dir.Path(), "export /dev/stdout").out, text);
}

// Columns are found by name and not by position, in any letter case: "comments" comes first here
// and still fills the last field. Blank input follows a fine rule that the three rows walk
// through: an empty or one-blank field becomes "n/a", while two blanks are kept as blanks.
TEST(ExportImport, ImportTakesFieldsAsTheAddFormDoes) {
    TempDir dir;
    // As a spreadsheet saves it: a byte order mark, CR LF line ends.
    WriteFileBytes(dir.Path() / "in.csv", "\xEF\xBB\xBF"
                                          "comments,Show Title\r\n"
                                          "\"\",Mars\r\n"
                                          "\" \",\"  \"\r\n"
                                          "\xC3\xA9t\xC3\xA9,\xE2\x96\x91\r\n");
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), "import in.csv");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string bytes = ReadFileBytes(dir.Path() / "Tapolog.Dat");
    ASSERT_EQ(bytes.size(), 3u * RecordSize);
    // The bytes are cut out by position: the item's number times RecordSize, plus the field's
    // offset within the record, for the field's full width. Padding is part of what is returned,
    // so the expected values have to be padded to the same width.
    auto field = [&](int item, Field f) {
        return bytes.substr(static_cast<std::size_t>(item * RecordSize + LayoutOf(f).offset),
                            static_cast<std::size_t>(FieldWidth(f)));
    };
    EXPECT_EQ(field(0, Field::ShowTitle), PadToWidth("Mars", 50));
    EXPECT_EQ(field(0, Field::Comments), PadToWidth("n/a", 74)) << "empty is n/a";
    EXPECT_EQ(field(0, Field::LengthMin), "n/a") << "a missing column is empty";
    EXPECT_EQ(field(1, Field::Comments), PadToWidth("n/a", 74)) << "one blank is n/a";
    EXPECT_EQ(field(1, Field::ShowTitle), std::string(50, ' ')) << "two blanks stay blanks";
    EXPECT_EQ(field(2, Field::Comments), PadToWidth("\x82t\x82", 74));
    // The light shade sign U+2591 takes three bytes in UTF-8 but one, 0xB0, in code page 437.
    // Widths are therefore those of the stored bytes and not of the input text.
    EXPECT_EQ(field(2, Field::ShowTitle), PadToWidth("\xB0", 50));
}

// Every refused import names the file, the line and the fault, and writes nothing at all.
TEST(ExportImport, RefusedImportsLeaveTheFileAsItWas) {
    struct Case {
        // This is pasted right behind "--format ", so it can carry further options, as "csv
        // --strict" does. Without --strict an unknown column is no reason to refuse a file.
        const char* format;
        std::string text;
        std::vector<std::string> expected; // lines of standard error, in order
    };
    const std::string header = "Show Title,Starring\r\n";
    const Case cases[] = {
        {"csv",
         header + "Mars,Ann\r\nZebra," + std::string(73, 's') + "\r\n",
         {"in:3: field \"Starring\" is 73 characters, at most 60"}},
        {"csv",
         header + "Tick \xE2\x9C\x93,Ann\r\n",
         {"in:2: field \"Show Title\" holds U+2713, which code page 437 cannot hold"}},
        {"csv",
         header + "\"two\nlines\",Ann\r\n",
         {"in:2: field \"Show Title\" holds a line break, which an item cannot hold; "
          "--transliterate puts a blank for it"}},
        {"csv",
         header + "bad \xFF"
                  "byte,Ann\r\n",
         {"in is not UTF-8 (line 2, byte 0xFF)"}},
        {"csv --strict",
         "Show Title,Director\r\nMars,Ann\r\n",
         {"in:1: unknown column \"Director\""}},
        {"csv", "Starring,starring\r\n", {"in:1: column \"starring\" appears twice"}},
        {"csv", "", {"in:1: no header row"}},
        {"csv", header + "Mars,\"Ann\" Bo\r\n", {"in:2: text after the closing quote"}},
        {"csv", header + "Ma\"rs,Ann\r\n", {"in:2: a quote inside a field that is not quoted"}},
        {"csv",
         header + "Mars,Ann\r\n\r\n\"Open,Ann\r\nmore\r\n",
         {"in:4: a quoted field is never closed"}},
        {"csv", header + "Mars\rAnn\r\n", {"in:2: a carriage return that no line feed follows"}},
        {"csv", header + "Mars,Ann,extra\r\n", {"in:2: the row has 3 fields, the header 2"}},
        {"csv", header + "Mars\r\n", {"in:2: the row has 1 field, the header 2"}},
        {"csv",
         header + std::string(51, 'x') + ",ok\r\nfine,ok\r\n" + std::string(51, 'y') + "," +
             std::string(61, 'z') + "\r\n",
         {"in:2: field \"Show Title\" is 51 characters", "in:4: field \"Show Title\" is 51",
          "in:4: field \"Starring\" is 61", "nothing was imported"}},
        {"json", "{\"Show Title\": \"Mars\"}", {"in:1: the text is not a JSON array of items"}},
        {"json --strict",
         "[\n  {\"Show Title\": \"Mars\"},\n  {\"Director\": \"x\"}\n]",
         {"in:3: unknown field \"Director\""}},
        {"json",
         "[\n  {\"Show Title\": {\"x\": 12}}\n]",
         {"in:2: field \"Show Title\" must be a string"}},
        {"json",
         "[{\"Show Title\": \"a\", \"show title\": \"b\"}]",
         {"in:1: item 1: field \"Show Title\" appears twice"}},
        {"json",
         "[\n  {\"Show Title\": \"Mars\"},\n  \"Zebra\"\n]",
         {"in:3: an item must be an object"}},
        {"json",
         "[{\"Starring\": \"Ann\", \"Starring\": \"Bo\"}]",
         {"in:1: item 1: field \"Starring\" appears twice"}},
        {"json --strict",
         "[\n  [\"Mars\"],\n  {\"Director\": \"x\"}\n]",
         {"in:2: an item must be an object", "in:3: unknown field \"Director\""}},
        {"json", "[\n  {\"Show Title\": \"Mars\",}\n]", {"in:2: not valid JSON"}},
        {"json", "[\n  {\"Show Title\": 1e999}\n]", {"in:2: not valid JSON"}},
        {"json",
         "[\n\n  {\"Starring\": \"" + std::string(61, 's') + "\"}]",
         {"in:3: field \"Starring\" is 61 characters, at most 60"}},
    };
    const std::string before = Bytes({TitledRecord("First"), TitledRecord("Second")});
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        WriteFileBytes(dir.Path() / "in", c.text);
        // The real import and the trial run share one directory and must refuse with the same
        // messages. The second run starts from the same data file only because the first has left
        // it alone, which is checked at the end of each pass.
        for (const char* check : {"", " --check"}) {
            const ProgramOutcome outcome = RunTapologIn(
                dir.Path(), std::string("import --format ") + c.format + check + " in");
            EXPECT_EQ(outcome.status, 1) << c.text;
            // Each search starts where the previous line was found, so the messages have to appear
            // in the listed order and not just somewhere. When one is missing the position stays
            // put, and the lines after it are still looked for and reported on their own.
            std::size_t at = 0;
            for (const std::string& line : c.expected) {
                const std::size_t found = outcome.err.find("tapolog: " + line, at);
                EXPECT_NE(found, std::string::npos) << "expected " << line << "\n" << outcome.err;
                at = found == std::string::npos ? at : found;
            }
            // This phrase has to be there for every case, whether it ends the message of a single
            // fault or stands on a line of its own after several.
            EXPECT_NE(outcome.err.find("nothing was imported"), std::string::npos) << outcome.err;
            EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before) << c.text;
        }
        // Into an empty directory nothing is made either.
        TempDir empty;
        // The same text is tried where no data file exists, since creating the file before the
        // text has been checked would leave an empty one behind.
        WriteFileBytes(empty.Path() / "in", c.text);
        EXPECT_EQ(
            RunTapologIn(empty.Path(), std::string("import --format ") + c.format + " in").status,
            1);
        EXPECT_FALSE(std::filesystem::exists(empty.Path() / "Tapolog.Dat")) << c.text;
    }
}

TEST(ExportImport, ManyProblemsAreCutShortAndCounted) {
    TempDir dir;
    std::string text = "Show Title,Length (min)\n";
    for (int i = 0; i < 30; ++i) text += "Mars,1234\n";
    WriteFileBytes(dir.Path() / "in.csv", text);
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), "import in.csv");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(LineCount(outcome.err), MaxReportedProblems + 1) << outcome.err;
    EXPECT_NE(outcome.err.find("in.csv:21: field \"Length (min)\" is 4 characters, at most 3"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("... and 10 more problems; nothing was imported"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

// The limit applies to the items on file and the new ones together. The text holds 9998 items:
// with two on file that makes 10000, one too many, and with one on file exactly 9999, which must
// still be accepted.
TEST(ExportImport, NoMoreThanTheItemLimitIsEverOnFile) {
    TempDir dir;
    const std::string before = Bytes({TitledRecord("First"), TitledRecord("Second")});
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    std::string text = "Show Title\n";
    for (int i = 0; i < MaxItemCount - 1; ++i)
        text.append("t").append(std::to_string(i)).append("\n");
    WriteFileBytes(dir.Path() / "in.csv", text);
    const ProgramOutcome refused = RunTapologIn(dir.Path(), "import in.csv");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("in.csv: 9998 items read so far would make 10000 on file, at most "
                               "9999"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);

    // Keeping the first record alone frees exactly the one place that was lacking, so the same
    // input file now fits.
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before.substr(0, RecordSize));
    const ProgramOutcome filled = RunTapologIn(dir.Path(), "import in.csv");
    EXPECT_EQ(filled.status, 0) << filled.err;
    // The cast comes before the multiplication so that the product is worked out in the wide
    // unsigned type that file_size returns.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "Tapolog.Dat"),
              static_cast<std::uintmax_t>(MaxItemCount) * RecordSize);
}

// Duplicates that --skip-duplicates leaves out take no room, however many there are; the
// items kept do, and the count so far is told once they are too many.
TEST(ExportImport, DuplicatesLeftOutTakeNoRoom) {
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        TempDir dir;
        const std::string before = Bytes({TitledRecord("Mars"), TitledRecord("Moon")});
        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        const bool csv = std::string(format) == "csv";
        // Builds one text in either format. The repeated titles alternate, Venus for even numbers
        // and Mars for odd ones, and the fresh titles t0, t1 and so on follow, each of them
        // different.
        const auto file = [&](int duplicates, int fresh) {
            std::string text = csv ? "Show Title\n" : "[";
            const auto add = [&](const std::string& title) {
                // The text starts as a single "[", so a length above 1 means that an item is
                // already there and needs a comma before the next.
                if (!csv && text.size() > 1) text += ",";
                text += csv ? title + "\n" : "{\"show\": \"" + title + "\"}";
            };
            for (int i = 0; i < duplicates; ++i) add(i % 2 ? "Mars" : "Venus");
            for (int i = 0; i < fresh; ++i) add("t" + std::to_string(i));
            return csv ? text : text + "]";
        };
        // Of 20,002 rows, four are kept: the first Venus, the first Mars, t0 and t1. The other
        // 19,998 are skipped. Counting rows instead of kept items against the limit of 9999 would
        // wrongly refuse this file.
        WriteFileBytes(dir.Path() / "in", file(20000, 2));
        const ProgramOutcome skipped = RunTapologIn(
            dir.Path(), std::string("import --skip-duplicates --format ") + format + " in");
        EXPECT_EQ(skipped.status, 0) << skipped.err;
        // Imported items hold "n/a" where the ones on file are blank: Mars and Venus come in
        // once each.
        EXPECT_NE(skipped.err.find("imported 4 items"), std::string::npos) << skipped.err;
        EXPECT_NE(skipped.err.find("19,998 duplicates skipped"), std::string::npos) << skipped.err;
        // Two records were on file and four came in.
        EXPECT_EQ(std::filesystem::file_size(dir.Path() / "Tapolog.Dat"), 6u * RecordSize);

        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        // Now the fresh items alone exceed the limit. The 9998 in the expected message are items
        // kept, not rows read: Venus, Mars and 9996 of the fresh ones. With the two on file they
        // make 10000, and the reading can stop there.
        WriteFileBytes(dir.Path() / "in", file(20000, 20000));
        const ProgramOutcome refused = RunTapologIn(
            dir.Path(), std::string("import --skip-duplicates --format ") + format + " in");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("in: 9998 items read so far would make 10000 on file, at most "
                                   "9999"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory aside, up to 256 MB, before it reuses any.
constexpr long Quarantine = 256L << 20;
#else
// Without the sanitizer freed memory can be used again at once, so the limit in the memory test
// needs no allowance.
constexpr long Quarantine = 0;
#endif

// What importing the text adds to the peak memory of a child of its own (bytes, from the
// kilobytes getrusage tells), and whether the import was refused; -1 when the child did
// not say.
std::pair<long, bool> PeakOfImporting(const std::string& text, bool check) {
    // Made before the fork, so both processes have the object. The child leaves through _exit,
    // which runs no destructors, so the directory is removed once, by the parent, after the child
    // has ended.
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", Bytes({TitledRecord("First")}));
    int fds[2];
    if (::pipe(fds) != 0) return {-1, false};
    // The peak that getrusage reports is a high-water mark that never falls during a process's
    // life. Measured in the test process, a large case would hide the growth of every smaller one
    // after it, so each import gets a process of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        // The format is recognised from the text before the first measurement, so what the
        // recognition costs is not charged to the import.
        const Format format = ImportFormatOf("", text).format;
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const ImportedItems items =
            ImportText(directory, SystemFileSystem(), format, text, "in", check);
        ::getrusage(RUSAGE_SELF, &after);
        // Linux gives ru_maxrss in kilobytes, hence the factor 1024. The difference between the
        // two peaks leaves out what the process had already reached before the import, including
        // the text itself.
        const long said[2] = {(after.ru_maxrss - before.ru_maxrss) * 1024, items.Ok() ? 0 : 1};
        if (::write(fds[1], said, sizeof said) != sizeof said) _exit(1);
        _exit(0);
    }
    ::close(fds[1]);
    long said[2] = {-1, 0};
    // The parent has closed its own writing end, so a child that dies without reporting makes this
    // read return 0 instead of blocking for ever. Anything but the two complete numbers becomes
    // -1, which the caller treats as a failure of the measurement.
    if (::read(fds[0], said, sizeof said) != sizeof said) said[0] = -1;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return {said[0], said[1] != 0};
}

// The head, then the piece again and again until the text is size bytes long, then the tail.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail,
                     std::size_t size) {
    // The size is a lower bound for head and pieces together: the loop stops at the first length
    // that reaches it, so the text runs over by less than one piece, and the tail comes on top.
    // The head and tail keep the whole well formed, for example "[{}" and "]" around repetitions
    // of ",{}".
    std::string text = head;
    text.reserve(size + piece.size() + tail.size());
    while (text.size() < size) text += piece;
    return text + tail;
}

// However many items a file holds, import builds no more of them than the inventory has
// room for, and no text costs more than a few times its size.
TEST(ExportImport, ImportMemoryIsBoundedByItsInput) {
    const std::string item = "{\"show\": \"Mars\", \"episode\": \"Part one\", \"starring\": "
                             "\"Ann Ames, Bo Bell\", \"comments\": \"Taped off the air\"}";
    const std::string tellico = "<?xml version=\"1.0\"?><tellico><collection type=\"3\">";
    const std::string gcstar = "<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\">\n";
    // These are 15 and 60 MiB. At the smaller size, the case of empty items holds 5,242,880 of
    // them: the head brings three bytes with one item, and each piece brings three more. Building
    // a full record for each would cost far more than the limit of four times the text.
    constexpr std::size_t Small = 15u << 20, Large = 60u << 20;
    const struct {
        const char* what;
        std::string head, piece, tail;
        std::size_t size;
        bool check;
    } cases[] = {
        {"millions of empty items", "[{}", ",{}", "]", Small, true},
        {"millions of rows", "Show Title\r\n", "x\r\n", "", Small, true},
        {"a large JSON file", "[" + item, "," + item, "]", Large, false},
        {"one value as long as the file", "[{\"show\": \"", "x", "\"}]", Large, false},
        {"a Tellico file of countless entries", tellico, "<entry><title>x</title></entry>\n",
         "</collection></tellico>", Small, true},
        {"a Tellico entry of countless elements", tellico + "<entry>", "<year/><a/>",
         "</entry></collection></tellico>", Small, false},
        {"a problem on every row", "Show Title\r\n", "x,y\r\n", "", Small, false},
        {"a GCstar file of countless items", gcstar,
         "<item title=\"Mars\" format=\"VHS\"><actors><line><col>Ann</col><col>Ripley</col>"
         "</line><line><col>Bo</col><col/></line></actors><tags><line><col>x</col></line>"
         "</tags></item>\n",
         "</collection>\n", Small, false},
    };
    // Each text is bound to be refused, for too many items, an overlong value or rows that do not
    // fit the header, so the cost measured is that of reading and rejecting. The check flag varies
    // because a trial run also keeps items to show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [grown, refused] =
            PeakOfImporting(Repeated(c.head, c.piece, c.tail, c.size), c.check);
        // Without this stop, a growth of -1 would pass the upper limit below and a crashed child
        // would look like a very thrifty import.
        ASSERT_GE(grown, 0) << "the child did not report";
        EXPECT_TRUE(refused);
        // For the small texts the limit is 60 MiB and for the large ones 240 MiB, plus what the
        // sanitizer may hold back.
        EXPECT_LE(grown, static_cast<long>(4 * c.size) + Quarantine) << grown / 1024 << " KB";
    }
}

// Warnings come in groups of a kind, the first five of each told: a kind of many never
// hides another kind behind it.
TEST(ExportImport, WarningsAreToldByKindFiveOfEach) {
    TempDir dir;
    // Seven columns no field has, then eight values cut.
    std::string text = "Show Title";
    // With Show Title this makes eight columns, which is why each row below ends in seven commas:
    // a row with another number of fields would be refused instead of giving a warning.
    for (int c = 1; c <= 7; ++c) text += ",Other" + std::to_string(c);
    text += "\n";
    for (int i = 0; i < 8; ++i) text += std::string(51, 'a' + i) + ",,,,,,,\n";
    WriteFileBytes(dir.Path() / "in.csv", text);
    // From 7 unknown columns and 8 cut values, five of each are told, which leaves 2 and 3 for the
    // closing lines. A null pointer marks the verbose run, where everything is told and no closing
    // line may appear.
    const struct {
        const char* options;
        int columnsTold, cutsTold;
        const char* columnsMore;
        const char* cutsMore;
    } cases[] = {
        {"", 5, 5, "in.csv: ... and 2 more like it; --verbose tells every one\n",
         "in.csv: ... and 3 more like it; --verbose tells every one\n"},
        {"--verbose ", 7, 8, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const ProgramOutcome outcome = RunTapologIn(
            dir.Path(), std::string("import --check --truncate ") + c.options + "in.csv");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        int columns = 0, cuts = 0;
        // Occurrences are counted by searching again from one place past the last hit, so the
        // counts hold however the warnings are spread over the lines.
        for (std::size_t at = 0; (at = outcome.err.find("unknown column", at)) != std::string::npos;
             ++at)
            ++columns;
        for (std::size_t at = 0;
             (at = outcome.err.find(" cut from 51 to 50", at)) != std::string::npos; ++at)
            ++cuts;
        EXPECT_EQ(columns, c.columnsTold) << outcome.err;
        EXPECT_EQ(cuts, c.cutsTold) << outcome.err;
        // Other6 is the first column beyond the five that are told, so its presence tells the
        // short listing from the full one.
        const std::size_t sixth = outcome.err.find("Other6");
        const std::size_t firstCut = outcome.err.find("in.csv:2: field \"Show Title\" cut");
        ASSERT_NE(firstCut, std::string::npos) << outcome.err;
        if (c.columnsMore) {
            EXPECT_EQ(sixth, std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find(std::string("tapolog: warning: ") + c.columnsMore),
                      std::string::npos)
                << outcome.err;
            // The count of further columns has to come before the first cut value: one kind is
            // finished, closing line included, before the next begins. Below, the search for the
            // other closing line therefore starts at the first cut.
            EXPECT_LT(outcome.err.find(c.columnsMore), firstCut) << outcome.err;
            EXPECT_NE(outcome.err.find(std::string("tapolog: warning: ") + c.cutsMore, firstCut),
                      std::string::npos)
                << outcome.err;
        } else {
            // A search that finds nothing gives the largest value of its type, so a missing Other6
            // fails this comparison as well as one that comes too late.
            EXPECT_LT(sixth, firstCut) << outcome.err;
            EXPECT_NE(outcome.err.find("in.csv:9: field \"Show Title\" cut"), std::string::npos);
            EXPECT_EQ(outcome.err.find("more like it"), std::string::npos) << outcome.err;
        }
    }
}

// --check shows what an import would do: each column's field, the first three items as
// they would be stored, the count and the duplicates; it writes nothing.
TEST(ExportImport, CheckShowsWhatWouldComeInAndWritesNothing) {
    TempDir dir;
    // The record on file has to equal what the import makes of the Mars row, whose empty and
    // absent columns all become "n/a". Only then is that row the one duplicate expected below.
    const std::string before = Bytes({TypedRecord({{Field::ShowTitle, "Mars"}})});
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    // The columns are separated by semicolons and have German headings, so both the separator and
    // the fields must be recognised from the header alone. Genre has no field and is left out
    // without refusing the file.
    WriteFileBytes(dir.Path() / "in.csv", "Titel;Genre;L\xC3\xA4nge\nMars;SF;\nVenus;;95\nMoon;;"
                                          "\nZebra;;1\n");
    // The expected display of the Venus item is put together here. Labels are padded to 15
    // characters: "Starring" has 8 and gets 7 blanks. Fields the file does not supply are shown as
    // the "n/a" that would be stored, not as empty.
    const std::string item = [] {
        std::string lines = "  Show Title     Venus\n";
        for (const char* label :
             {"Episode Title", "(c) Date/Year", "Starring", "Tape Label/#", "Tape Counter"})
            lines +=
                "  " + std::string(label) + std::string(15 - std::strlen(label), ' ') + "n/a\n";
        return lines + "  Length (min)   95\n  Key Phrases    n/a\n  Comments       n/a\n";
    }();
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), "import --check in.csv");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(
        outcome.out.starts_with("columns:\n  Titel -> show\n  Genre -> (left out)\n"
                                "  L\xC3\xA4nge -> length\nitem 1 of 4:\n  Show Title     Mars\n"))
        << outcome.out;
    EXPECT_NE(outcome.out.find("item 2 of 4:\n" + item + "item 3 of 4:\n  Show Title     Moon\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("item 4"), std::string::npos) << outcome.out;
    // One item on file and four in the text make 5. The duplicate is counted in, because without
    // --skip-duplicates it would be imported too.
    EXPECT_NE(outcome.err.find("tapolog: would import 4 items from in.csv into " +
                               (dir.Path() / "Tapolog.Dat").string() +
                               ": 5 of 9,999; 1 of them a duplicate\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);

    // Skipping duplicates, the summary counts what would be left out; --quiet drops it.
    const ProgramOutcome skipping =
        RunTapologIn(dir.Path(), "import --check --skip-duplicates in.csv");
    // Now Mars is left out, so one item on file and three new ones make 4. The items shown are
    // numbered after the skipping, which makes Venus the first of 3 in the next check.
    EXPECT_NE(skipping.err.find(": 4 of 9,999; 1 duplicate skipped"), std::string::npos)
        << skipping.err;
    EXPECT_NE(skipping.out.find("item 1 of 3:\n  Show Title     Venus\n"), std::string::npos)
        << skipping.out;
    EXPECT_TRUE(RunTapologIn(dir.Path(), "import --check --quiet in.csv").err.find("would") ==
                std::string::npos);

    // A file that is refused shows its columns and no item; into an empty directory nothing
    // is made.
    TempDir empty;
    WriteFileBytes(empty.Path() / "in.csv", "Name,Jahr\nMars,1987\n");
    const ProgramOutcome refused = RunTapologIn(empty.Path(), "import --check in.csv");
    EXPECT_EQ(refused.status, 1);
    // This compares the whole of standard output, so no item may follow the columns, even though
    // the text does contain a row.
    EXPECT_EQ(refused.out, "columns:\n  Name -> (left out)\n  Jahr -> date\n");
    EXPECT_NE(refused.err.find("nothing was imported"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "Tapolog.Dat"));
}

// Permission to write is looked at even for a trial run: --check must not promise an import that
// the real command would then refuse.
TEST(ExportImport, AReadOnlyDataFileTakesNothingAndSaysSo) {
    TempDir dir;
    const std::string before = Bytes({TitledRecord("First")});
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    WriteFileBytes(dir.Path() / "in.csv", "Show Title\nMars\n");
    // The directory is opened to everyone so that the program can work in it under another user.
    // What stands in its way is then the mode of the data file alone.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(dir.Path() / "Tapolog.Dat",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    // Root writes every file: the program runs as nobody then.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    for (const char* check : {"", "--check "}) {
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), std::string("import ") + check + "in.csv", "", "", user);
        EXPECT_EQ(outcome.status, 1) << check;
        EXPECT_NE(outcome.err.find("tapolog: Tapolog.Dat is read-only: nothing was imported\n"),
                  std::string::npos)
            << outcome.err;
        // The message must name the cause. A generic text for EBADF would mean that the program
        // had gone on and tried to write through a descriptor opened for reading.
        EXPECT_EQ(outcome.err.find("Bad file descriptor"), std::string::npos) << outcome.err;
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);
    }
}

// A file layer whose writes stop after a number of bytes past the end of the file, as a
// full disk does (writing over bytes already there needs no room).
class FullDisk : public FileSystem {
  public:
    // The room is a budget of new bytes for the object's whole life, shared by all its writes, and
    // not a limit for each call.
    explicit FullDisk(std::size_t room) : room(room) {}
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        struct stat info;
        if (::fstat(fd, &info) != 0) return -1;
        // Counts how many of the bytes fall on ground the file already covers. For a file of two
        // records and 100 bytes, a write of three records at offset 2 * RecordSize has 100 such
        // bytes.
        const std::size_t inPlace =
            offset >= info.st_size
                ? 0
                : std::min<std::size_t>(count, static_cast<std::size_t>(info.st_size - offset));
        // Writes within the existing length succeed even with no room left. A rollback depends on
        // that: it has to write the old bytes back on the very disk that is full.
        if (inPlace == 0 && room == 0) {
            errno = ENOSPC;
            return -1;
        }
        // A write that crosses the end of the file is cut short there, and one beyond the end is
        // cut to the room left. The caller sees short counts, as POSIX allows, and has to go on
        // from where each write stopped before it meets the error.
        const std::size_t put = inPlace > 0 ? inPlace : std::min(count, room);
        if (inPlace == 0) room -= put;
        return FileSystem::PWrite(fd, buffer, put, offset);
    }
    std::size_t room;
};

TEST(ExportImport, AFailedAppendPutsBackEveryByte) {
    // A damaged file: two items and a piece of a third that the append writes over.
    const std::string before =
        Bytes({TitledRecord("First"), TitledRecord("Second")}) + std::string(100, 'p');
    const std::string text = "Show Title\nA\nB\nC\n";
    // The disk fills up at different points: before the file grows at all, 50 bytes later within
    // the first item, and after a full record and 7 bytes, which with the 100 bytes written over
    // is 107 bytes into the second item.
    for (std::size_t room : {std::size_t{0}, std::size_t{50}, std::size_t{RecordSize + 7}}) {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        FullDisk disk(room);
        // Running out of room is thrown as a FileError and not returned among the faults of the
        // text, so a caller can tell a bad disk from a bad input file.
        EXPECT_THROW(ImportText(directory, disk, Format::Csv, text, "in", false), FileError);
        ::close(directory);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before) << room;
    }
    // With room enough the items follow the last whole item, as the add form writes them.
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    FullDisk disk(10 * RecordSize);
    EXPECT_TRUE(ImportText(directory, disk, Format::Csv, text, "in", false).Ok());
    ::close(directory);
    // Two whole items were there and three come in. The damaged piece is gone, as the first new
    // item has taken its place.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat").size(), 5u * RecordSize);
}

// A file layer that sends the process a signal halfway through the first write, or right
// after the data file is made.
class SignalMidWrite : public FileSystem {
  public:
    // The two moments exclude each other: with atCreation set the signal comes from OpenAt and the
    // writes are passed through untouched, otherwise it comes from the first write.
    SignalMidWrite(int signal, bool atCreation) : signal(signal), atCreation(atCreation) {}
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        const int fd = FileSystem::OpenAt(directory, name, flags, mode);
        // Sent after the open has succeeded, when the file exists but is still empty. A process
        // that ended at this point would leave a data file of no length behind.
        if (atCreation && (flags & O_CREAT) && fd >= 0) ::raise(signal);
        return fd;
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        // A single byte cannot be halved, since half of it would be a write of nothing. The flag
        // limits the signal to one write, so the remainder of the data goes through normally.
        if (atCreation || sent || count < 2) return FileSystem::PWrite(fd, buffer, count, offset);
        sent = true;
        // Half of the bytes really reach the file before the signal, and the short count is
        // returned afterwards. The import thus has to survive the signal and also carry on with
        // the missing half.
        const ssize_t half = FileSystem::PWrite(fd, buffer, count / 2, offset);
        ::raise(signal);
        return half;
    }
    int signal;
    bool atCreation;
    bool sent = false;
};

// A stop signal that comes during the append waits for the items to be on disk, is told
// after the summary line and then ends the process; one the process ignores (as under
// nohup) stays ignored.
TEST(ExportImport, ASignalDuringTheAppendIsToldAndHonouredOnceEveryItemIsWritten) {
    const std::string first = Bytes({TitledRecord("First")});
    const std::string text = "Show Title\nA\nB\nC\n";
    const struct {
        int signal;
        bool ignored;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const auto& c : cases) {
        // Without a data file the signal comes as it is made: never an empty file left.
        for (const bool atCreation : {false, true}) {
            SCOPED_TRACE(std::string(sigabbrev_np(c.signal)) + (c.ignored ? " ignored" : "") +
                         (atCreation ? " at creation" : " mid-write"));
            const std::string before = atCreation ? "" : first;
            // The error output goes to a directory of its own, so that the data directory holds
            // nothing the import did not put there.
            TempDir dir, outputs;
            const std::filesystem::path err = outputs.Path() / "err";
            if (!atCreation) WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
            // The signal is meant to end the process, so the import runs in a child. The parent
            // can then also read from the wait status whether the child exited or was killed, and
            // by which signal.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // A test run started in the background may inherit the signal as ignored.
                ::signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL);
                const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(errFd, STDERR_FILENO);
                const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
                SignalMidWrite files(c.signal, atCreation);
                // The call returns normally in spite of the signal and reports it in stopSignal.
                // That gives the caller the chance to print the summary first and only then let
                // the signal take effect.
                const ImportedItems items =
                    ImportText(directory, files, Format::Csv, text, "in", false);
                PrintErrorLine("the summary");
                if (items.stopSignal != 0) HonourStopSignal(items.stopSignal);
                // Reached when the signal was ignored, in which case the child ends with an
                // ordinary exit status. For the other cases HonourStopSignal is expected not to
                // come back.
                _exit(items.Ok() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (c.ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                EXPECT_EQ(ReadFileBytes(err), "tapolog: the summary\n");
            } else {
                // The child must die of the signal itself and not exit with some error code,
                // because a shell or supervisor tells an interrupted command by that.
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
                EXPECT_EQ(ReadFileBytes(err),
                          "tapolog: the summary\ntapolog: stopped by SIG" +
                              std::string(sigabbrev_np(c.signal)) +
                              ", which came while the items were written: every one of them "
                              "is imported\n");
            }
            const std::string after = ReadFileBytes(dir.Path() / "Tapolog.Dat");
            // Three whole records were added although the first write was interrupted halfway. The
            // title stands at the start of a record, so the first byte of the last one shows that
            // C, the last item, arrived.
            ASSERT_EQ(after.size(), before.size() + 3u * RecordSize);
            EXPECT_EQ(after.substr(0, before.size()), before);
            EXPECT_EQ(after.substr(after.size() - RecordSize, 1), "C");
        }
    }
}

// A file layer whose n-th call, of any kind, fails.
class FailingNthCall : public FileSystem {
  public:
    // The countdown is shared by all the methods below, so the number picks the n-th call of the
    // whole import in the order they happen, whatever kind that call is.
    explicit FailingNthCall(int failing) : left(failing) {}
    bool Failed() const { return failed; }

    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        return Fault() ? -1 : FileSystem::OpenAt(directory, name, flags, mode);
    }
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        return Fault() ? -1 : FileSystem::PRead(fd, buffer, count, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        return Fault() ? -1 : FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override { return Fault() ? -1 : FileSystem::FSync(fd); }
    int FTruncate(int fd, off_t length) override {
        return Fault() ? -1 : FileSystem::FTruncate(fd, length);
    }
    int FStat(int fd, struct stat* info) override {
        return Fault() ? -1 : FileSystem::FStat(fd, info);
    }
    int StatAt(int directory, const char* name, struct stat* info) override {
        return Fault() ? -1 : FileSystem::StatAt(directory, name, info);
    }
    int UnlinkAt(int directory, const char* name) override {
        return Fault() ? -1 : FileSystem::UnlinkAt(directory, name);
    }
    // The descriptor is really closed even when a failure is reported, otherwise the loop in the
    // test below would use up a descriptor for each such case. The error number is set after the
    // real close, which might change it.
    int Close(int fd) override {
        const bool failed = Fault();
        FileSystem::Close(fd); // the descriptor is gone either way, as with the real call
        if (failed) errno = EIO;
        return failed ? -1 : 0;
    }
    int Flock(int fd, int operation) override {
        return Fault() ? -1 : FileSystem::Flock(fd, operation);
    }

  private:
    // Exactly one call fails. With 3 given, the counter goes to 2, 1 and then 0, where the fault
    // comes; after that it is negative and the calls succeed again. This lets the import's own
    // cleaning up work after the failure.
    bool Fault() {
        if (--left != 0) return false;
        failed = true;
        errno = EIO;
        return true;
    }
    int left;
    bool failed = false;
};

// Whichever call of an import fails, what it reports is what is on disk: a failure leaves
// the data file as it was (or none where there was none), and success has every item in
// it, a failure after they were flushed told as a warning.
TEST(ExportImport, EveryFailingCallOfAnImportIsReportedAsWhatIsOnDisk) {
    const std::string text = "Show Title\nA\nB\nC\n";
    for (const bool existed : {true, false}) {
        const std::string before = existed ? Bytes({TitledRecord("First")}) : "";
        // The number of calls an import makes is not written down anywhere: the loop tries the
        // first, the second and so on, and ends at the first number that no call reached. New
        // calls in the import are covered without changing the test.
        for (int failing = 1;; ++failing) {
            SCOPED_TRACE(std::string(existed ? "onto a data file" : "into a new one") + ", call " +
                         std::to_string(failing));
            TempDir dir;
            if (existed) WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
            const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
            FailingNthCall files(failing);
            bool reportedFailure = false;
            // Declared outside the try block so that the checks can look at it afterwards. After
            // an exception it still has its initial value, which is why reportedFailure is asked
            // first.
            ImportedItems items;
            try {
                items = ImportText(directory, files, Format::Csv, text, "in", false);
            } catch (const Failure&) {
                reportedFailure = true;
            }
            ::close(directory);
            const bool exists = std::filesystem::exists(dir.Path() / "Tapolog.Dat");
            const std::string after = ReadFileBytes(dir.Path() / "Tapolog.Dat");
            // A failure may arrive as an exception or as a result that is not Ok. Both make the
            // same promise, that the data file is unchanged, and absent if it was absent.
            if (reportedFailure || !items.Ok()) {
                EXPECT_EQ(after, before);
                EXPECT_EQ(exists, existed) << "no empty data file left";
            } else {
                ASSERT_EQ(after.size(), before.size() + 3 * RecordSize);
                EXPECT_EQ(after.substr(0, before.size()), before);
                EXPECT_EQ(after.substr(after.size() - RecordSize, 1), "C");
            }
            if (!files.Failed()) {
                // This last pass ran undisturbed. It shows that the import succeeds without
                // warnings when nothing goes wrong, so the earlier passes were not failing for
                // some other reason.
                EXPECT_TRUE(items.Ok() && items.warnings.empty()) << "nothing failed";
                break;
            }
        }
    }
}

// File layers that fail once the items are flushed, as a network file system's may: every
// close, or the flush of the directory after the new file took the data file's name.
struct FailingClose : FileSystem {
    // The real close comes first, so no descriptor is lost, and the error number is set after it
    // so that the real call cannot change it.
    int Close(int fd) override {
        FileSystem::Close(fd);
        errno = EIO;
        return -1;
    }
};

// What fails after the items reached the disk is a warning: the import is done, and a retry
// would double it.
TEST(ExportImport, WhatFailsAfterTheItemsAreFlushedIsAWarning) {
    FailingClose failingClose;
    DirectoryCannotFlush failingFlush;
    // The text for the error number is taken from the system instead of being written out, so the
    // expected warnings match whatever wording the C library uses.
    const std::string eio = std::strerror(EIO);
    const struct {
        const char* what;
        FileSystem* files;
        std::string warning;
    } cases[] = {
        {"close", &failingClose,
         "cannot close Tapolog.Dat: " + eio + " (everything written had reached the disk)"},
        {"directory flush", &failingFlush,
         "cannot flush the working directory: " + eio + " (the items are imported)"},
    };
    for (const auto& c : cases) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(c.what) +
                         (existed ? " onto a data file" : " into a new data file"));
            const std::string before = existed ? Bytes({TitledRecord("First")}) : "";
            TempDir dir;
            if (existed) WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
            const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
            const ReadItemsResult items =
                ImportText(directory, *c.files, Format::Csv, "Show Title\nA\nB\n", "in", false);
            ::close(directory);
            EXPECT_TRUE(items.Ok());
            EXPECT_EQ(items.inventoryCount, existed ? 3 : 2);
            // The list must hold this one warning and no other, even though the first file layer
            // fails each close it is asked for.
            EXPECT_EQ(items.warnings, std::vector<std::string>{c.warning});
            const std::string after = ReadFileBytes(dir.Path() / "Tapolog.Dat");
            ASSERT_EQ(after.size(), before.size() + 2u * RecordSize);
            EXPECT_EQ(after.substr(0, before.size()), before);
            // The second new record starts with the title B and the blank that pads it, which
            // shows that the last item was stored in its place and not just that the file has the
            // right length.
            EXPECT_EQ(after.substr(before.size() + RecordSize, 2), "B ");
        }
    }
}

// One block is 512 bytes, and the import would bring the data file to four records, well past
// that. The default action for SIGXFSZ ends a process without a word, so getting a message and
// status 1 means the program does not let the signal end it and handles the failed write instead.
TEST(ExportImport, PastAFileSizeLimitACommandSaysSoInOneLine) {
    // The shell's limit in 512-byte blocks, the signal left as the shell has it.
    TempDir dir;
    const std::string before = Bytes({TitledRecord("First")});
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    WriteFileBytes(dir.Path() / "in.csv", "Show Title\nA\nB\nC\n");
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"import in.csv", "tapolog: cannot write Tapolog.Dat: File too large\n"},
        {"export --format json out.json", "tapolog: cannot write out.json: File too large\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), c.arguments, "", "", "trap - XFSZ; ulimit -f 1;");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.line);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);
        // No out.json may be left, whole or partial, and no temporary file either.
        EXPECT_EQ(DirectoryEntries(dir.Path()), (std::set<std::string>{"Tapolog.Dat", "in.csv"}));
    }
}

// The name is refused even where no data file exists yet: an export under it would otherwise
// become what the next command takes for the inventory, at least where file names ignore case.
TEST(ExportImport, AnExportNamedAsTheDataFileInAnyCaseIsRefused) {
    for (const bool existed : {true, false}) {
        TempDir dir;
        // The folder is one level below the temporary directory, so "../here/" leads back to the
        // same place under another path, and "../" leads to a directory where the name is free to
        // use.
        const std::filesystem::path folder = dir.Path() / "here";
        std::filesystem::create_directory(folder);
        const std::string before = Bytes({TitledRecord("First")});
        if (existed) WriteFileBytes(folder / "Tapolog.Dat", before);
        for (const char* target : {"./TAPOLOG.DAT", "tapolog.dat", "../here/Tapolog.DAT"}) {
            SCOPED_TRACE(std::string(target) + (existed ? "" : " without a data file"));
            const ProgramOutcome outcome = RunTapologIn(folder, std::string("export ") + target);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, std::string("tapolog: ") + target +
                                       " is the data file's name here; export to another file\n");
            EXPECT_EQ(DirectoryEntries(folder),
                      existed ? std::set<std::string>{"Tapolog.Dat"} : std::set<std::string>{});
        }
        // The name in another directory is another file.
        EXPECT_EQ(RunTapologIn(folder, "export ../TAPOLOG.DAT").status, 0);
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "TAPOLOG.DAT"));
    }
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, so a command that
// opens the data file before looking at its kind could hang. Each kind comes from the fixture with
// a function that makes it and the words the message must use.
TEST(ExportImport, EveryCommandSaysADataFileIsNoRegularFileAndNeverWaitsOnIt) {
    for (const auto& [kind, make] : NotRegularFiles) {
        TempDir dir;
        make(dir.Path() / "Tapolog.Dat");
        WriteFileBytes(dir.Path() / "in.csv", "Show Title\nMars\n");
        for (const char* command :
             {"export", "import in.csv", "list", "print", "tapes", "duplicates", "stats"}) {
            SCOPED_TRACE(std::string(command) + " on " + kind);
            // The watchdog: a command waiting on the FIFO is stopped with status 124.
            const ProgramOutcome outcome = RunTapologIn(dir.Path(), command, "", "", "timeout 10");
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err,
                      std::string("tapolog: Tapolog.Dat is not a regular file (") + kind + ")\n");
        }
    }
}

// A running Tapolog holds the directory: the commands that write refuse to, with the one
// line they have always said; those that only read answer beside it.
TEST(ExportImport, ARunningTapologRefusesTheWritersAndNotTheReaders) {
    TempDir dir;
    const std::string before =
        Bytes({MakeRecord({{Field::ShowTitle, "First"}, {Field::TapeLabel, "T1"}})});
    WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
    WriteFileBytes(dir.Path() / "in.csv", "Show Title\nMars\n");
    const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    {
        // The lock is held by the test process and lasts as long as this block. The programs
        // started inside it meet it just as they would meet a running Tapolog.
        DirectoryLock running;
        running.Acquire(directory);
        for (const char* arguments :
             {"import in.csv", "undo", "tape T1 --set length=120", "lend T1 --to Ann", "return T1",
              "counter deck --revolutions 3140=151.8 6280=303.6"}) {
            const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments);
            EXPECT_EQ(outcome.status, 1) << arguments;
            EXPECT_TRUE(outcome.out.empty()) << arguments;
            EXPECT_EQ(LineCount(outcome.err), 1) << arguments << ": " << outcome.err;
            EXPECT_NE(outcome.err.find("another Tapolog is already running"), std::string::npos)
                << arguments << ": " << outcome.err;
        }
        // Each reader's own answer on this inventory.
        const struct {
            const char* arguments;
            int status;
            const char* says;
        } readers[] = {
            {"export", 0, "First"},
            {"list", 0, "First"},
            {"tapes", 0, "T1"},
            {"stats", 0, "1"},
            {"duplicates", 1, "no duplicates"},
            {"loans", 1, "no tape is lent"},
            {"verify", 1, "no tape has a copy"},
            {"tape T1", 0, "First"},
        };
        for (const auto& reader : readers) {
            const ProgramOutcome outcome = RunTapologIn(dir.Path(), reader.arguments);
            EXPECT_EQ(outcome.status, reader.status) << reader.arguments << ": " << outcome.err;
            EXPECT_NE((outcome.out + outcome.err).find(reader.says), std::string::npos)
                << reader.arguments << ": " << outcome.out << outcome.err;
        }
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);
        // The refused tape commands must not have created this file before they noticed the lock.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Tap"));
    }
    ::close(directory);
    // With the lock released, the import refused above now succeeds unchanged, so the lock was the
    // reason for the refusal. The data file then holds the old item and the new one.
    EXPECT_EQ(RunTapologIn(dir.Path(), "import in.csv").status, 0) << "the lock is gone";
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "Tapolog.Dat"), 2u * RecordSize);
}

} // namespace

namespace {

// A file layer whose reads of the data file fail past its first thousand records, once the
// export has written some of its text; it counts the writes that went out before.
class ReadFailsPastTheStart : public FileSystem {
  public:
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        // The offset where a read begins decides, so a read that starts earlier and reaches beyond
        // the thousandth record still succeeds in full. Data up to there can be exported before
        // the error comes.
        if (offset >= 1000 * static_cast<off_t>(RecordSize)) {
            errno = EIO;
            return -1;
        }
        return FileSystem::PRead(fd, buffer, count, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        // The test asks for more than zero writes, which proves that the failure struck an export
        // already under way.
        ++writes;
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int writes = 0;
};

// An export is written as the data file is read (a file larger than the program's own
// inventories, which are read at once): whole, it is the writer's text of all the items at
// once; a read that fails halfway leaves the file it was to replace as it was.
TEST(ExportImport, AnExportIsTheWholeTextOrLeavesTheOldFile) {
    std::vector<InventoryRecord> records;
    // One item more than the program itself would ever store, which makes the file large enough to
    // be exported piece by piece instead of being read at once.
    for (int i = 0; i < MaxItemCount + 1; ++i)
        records.push_back(MakeRecord({{Field::ShowTitle, "Show " + std::to_string(i)},
                                      {Field::Comments, std::string(74, 'c')}}));
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a read fails" : "every read succeeds");
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(records));
        WriteFileBytes(dir.Path() / "out.csv", "old\n");
        const OpenDirectory directory(dir.Path());
        ExportRequest request;
        request.file = (dir.Path() / "out.csv").string();
        ReadFailsPastTheStart failingFiles;
        FileSystem& files = failing ? failingFiles : SystemFileSystem();
        // Stays empty unless a FileError is caught, so one comparison covers both passes: nothing
        // was thrown when the reads work, and the failed operation was a read when they do not.
        std::string operation;
        try {
            EXPECT_EQ(ExportInventory(files, directory.fd, request).count, records.size());
        } catch (const FileError& error) {
            operation = error.operation;
        }
        EXPECT_EQ(operation, failing ? "read" : "");
        if (failing) {
            EXPECT_GT(failingFiles.writes, 0) << "nothing was written before the read";
        }
        // In the good case the pieces must join without a seam: the file equals the text the CSV
        // writer makes of all the records in one go. In the failing case the old contents are
        // still there, although part of the new text had been written.
        EXPECT_EQ(ReadFileBytes(dir.Path() / "out.csv"),
                  failing ? std::string("old\n") : CsvItemsText(records));
        // The unfinished text must have gone to some other place than out.csv, and this makes sure
        // that it has been cleared away.
        EXPECT_EQ(DirectoryEntries(dir.Path()), (std::set<std::string>{"Tapolog.Dat", "out.csv"}));
    }
}

} // namespace
