// Import and export with the files people have: spreadsheets of every locale and encoding,
// foreign headers, Tellico collections, another inventory's data file; each checked by the
// records' bytes, and every refusal leaving the data file as it was.

#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Feeds the program files in the shapes that spreadsheets, Tellico and other inventories give
// them, and compares the resulting Tapolog.Dat byte by byte or record by record. A typical test
// writes the data file and a foreign file into a fresh TempDir, runs import or export through
// RunTapologIn, then checks the status, the messages and the records. Accepted imports must append
// after what was there, and refused ones must leave the file as it was. Expected texts are in code
// page 437, the encoding of the records, so an accented letter has a different byte there than in
// the foreign file.
std::string Utf16Le(const std::string& ascii) {
    // FF FE is the byte-order mark of little-endian UTF-16. A case that wants the text without it
    // drops these two bytes with substr(2).
    std::string bytes = "\xFF\xFE";
    // An ASCII character becomes its own byte followed by a zero, so "S" is 53 00. The braces pass
    // both bytes by count; a string literal would end at the zero.
    for (const char c : ascii) bytes.append({c, '\0'});
    return bytes;
}

// The data file as it stands before an import, one item long. Successful cases expect it in front
// of the new records, refused ones expect exactly these bytes.
const std::string Before = RecordBytes({TitledRecord("First")});

// The first bytes of a PNG picture: no text.
const std::string Picture("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20);

// The item the rows of headers in other words give, with its key phrases and comments.
InventoryRecord MarsWithEveryField(const std::string& phrases, const std::string& comments) {
    // Fills the nine fields with the values of the rows under English and German headers. The
    // English file has a Keywords column, which gives "space"; the German one has no column for
    // key phrases, and its record is expected to hold "n/a" there.
    return TypedRecord({{Field::ShowTitle, "Mars"},
                        {Field::EpisodeTitle, "Pilot"},
                        {Field::DateYear, "1987"},
                        {Field::Starring, "Ann"},
                        {Field::TapeLabel, "T-1"},
                        {Field::TapeCounter, "0042"},
                        {Field::LengthMin, "95"},
                        {Field::KeyPhrases, phrases},
                        {Field::Comments, comments}});
}

// Each row is one file as another program would write it, with the options needed to take it and
// the records it must become. Bytes change on the way: E9, an accented e in cp1252, is stored as
// 82 in code page 437, and the curly quotes 93 and 94 become plain ones through --transliterate.
TEST(ForeignFiles, SpreadsheetFilesOfEveryLocaleComeIn) {
    struct Case {
        const char* name; // what the case stands for
        const char* file;
        std::string bytes;
        const char* options;
        // The new records in the order of the file's rows; the item already on file is not
        // repeated here but added by the check.
        std::vector<InventoryRecord> records;
        // Left null where a case has no line to look for. Null skips the check, so it does not
        // claim that nothing was printed.
        const char* warning = nullptr; // a line expected on standard error
    };
    // Some literals are broken in two because a hex escape takes in as many hex digits as follow:
    // "\xA9" and "bra" written together would read the b as part of the number. The row with
    // German line breaks shows the sums: 2:22 is 2 * 60 + 22 = 142 and 1 h 30 min is 90, two
    // lengths converted; a CR LF pair, a tab and a lone line feed make three blanks; the r with a
    // caron and the L with a stroke are the two characters transliterated, while the accented a
    // and i have places in code page 437.
    const Case cases[] = {
        {"Excel in a European locale: semicolons, cp1252",
         "tapes.csv",
         "Show Title;Starring;Length (min)\r\nCaf\xE9 \x93Noir\x94;Ann;90\r\n"
         "\"Semi; colon\";Bo;\r\n",
         "--encoding cp1252 --transliterate",
         {TypedRecord({{Field::ShowTitle, "Caf\x82 \"Noir\""},
                       {Field::Starring, "Ann"},
                       {Field::LengthMin, "90"}}),
          TypedRecord({{Field::ShowTitle, "Semi; colon"}, {Field::Starring, "Bo"}})}},
        {"LibreOffice: UTF-8 with a byte-order mark, commas",
         "tapes.csv",
         "\xEF\xBB\xBFshow,episode,date\nZ\xC3\xA9"
         "bra,\"Part 1, again\",1987\n",
         "",
         {TypedRecord({{Field::ShowTitle, "Z\x82"
                                          "bra"},
                       {Field::EpisodeTitle, "Part 1, again"},
                       {Field::DateYear, "1987"}})}},
        {"Unicode text: UTF-16 with tabs",
         "tapes.txt",
         Utf16Le("Show Title\tComments\r\nMars\tgood, long\r\n"),
         "",
         {TypedRecord({{Field::ShowTitle, "Mars"}, {Field::Comments, "good, long"}})}},
        {"Unicode text without its byte-order mark",
         "tapes.txt",
         Utf16Le("Show Title\tComments\r\nMars\tgood\r\n").substr(2),
         "",
         {TypedRecord({{Field::ShowTitle, "Mars"}, {Field::Comments, "good"}})}},
        {"foreign headers named with --map",
         "tapes.csv",
         "Title,Actors,Minutes,Director\nMars,Ann,95,Cy\n",
         "--map 'Title=show,Actors=starring,Minutes=length'",
         {TypedRecord(
             {{Field::ShowTitle, "Mars"}, {Field::Starring, "Ann"}, {Field::LengthMin, "95"}})},
         "tapes.csv:1: unknown column \"Director\" left out"},
        {"headers in English as people write them",
         "tapes.csv",
         "Title;Episode;Year;Cast;Tape #;Counter;Minutes;Keywords;Notes\r\n"
         "Mars;Pilot;1987;Ann;T-1;0042;95;space;good\r\n",
         "",
         {MarsWithEveryField("space", "good")}},
        {"headers in German, cp1252, and one no field's",
         "tapes.csv",
         "Titel;Folge;Jahr;Darsteller;Band;Z\xE4hlwerk;L\xE4nge (Min.);Genre;Bemerkungen\r\n"
         "Mars;Pilot;1987;Ann;T-1;0042;95;SF;gut\r\n",
         "--encoding cp1252",
         {MarsWithEveryField("n/a", "gut")},
         "tapes.csv:1: unknown column \"Genre\" left out"},
        {"headers in French",
         "tapes.csv",
         "Titre;Ann\xC3\xA9"
         "e;Acteurs;Cassette;Dur\xC3\xA9"
         "e;Remarques\n"
         "Mars;1987;Ann;T-1;95;bien\n",
         "",
         {TypedRecord({{Field::ShowTitle, "Mars"},
                       {Field::DateYear, "1987"},
                       {Field::Starring, "Ann"},
                       {Field::TapeLabel, "T-1"},
                       {Field::LengthMin, "95"},
                       {Field::Comments, "bien"}})}},
        {"a trailing empty column",
         "tapes.csv",
         "Show Title,Starring,\nMars,Ann,\nZebra,Bo\n",
         "",
         {TypedRecord({{Field::ShowTitle, "Mars"}, {Field::Starring, "Ann"}}),
          TypedRecord({{Field::ShowTitle, "Zebra"}, {Field::Starring, "Bo"}})}},
        {"JSON with numbers, booleans and null, found by its first bytes",
         "tapes",
         "[{\"show\": \"Mars\", \"Length (min)\": 120, \"Tape Counter\": 1.5, \"comments\": "
         "true, \"starring\": null}]",
         "",
         {TypedRecord({{Field::ShowTitle, "Mars"},
                       {Field::LengthMin, "120"},
                       {Field::TapeCounter, "1.5"},
                       {Field::Comments, "true"}})}},
        {"typographic characters with --transliterate",
         "tapes.csv",
         "Show Title,Comments\n\xE2\x80\x99Tis \xE2\x80\x94 so,wait\xE2\x80\xA6\xC2\xA0yes\n",
         "--transliterate",
         {TypedRecord({{Field::ShowTitle, "'Tis - so"}, {Field::Comments, "wait... yes"}})}},
        {"LibreOffice in German: line breaks in cells, Central European names, hours",
         "tapes.csv",
         "Show Title;Starring;Length (min);Comments\r\n"
         "Mars;Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k;2:22;\"first line\r\nsecond\tthird\"\r\n"
         "Zebra;\xC5\x81ukasz;1 h 30 min;\"ok\nfine\"\r\n"
         "Moon;Ann;95;\r\n",
         "--transliterate",
         {TypedRecord({{Field::ShowTitle, "Mars"},
                       {Field::Starring, "Anton\xA1n Dvor\xA0k"},
                       {Field::LengthMin, "142"},
                       {Field::Comments, "first line second third"}}),
          TypedRecord({{Field::ShowTitle, "Zebra"},
                       {Field::Starring, "Lukasz"},
                       {Field::LengthMin, "90"},
                       {Field::Comments, "ok fine"}}),
          TypedRecord(
              {{Field::ShowTitle, "Moon"}, {Field::Starring, "Ann"}, {Field::LengthMin, "95"}})},
         "; 2 characters transliterated; 3 line breaks and tabs put as blanks; 2 lengths "
         "written as hours and minutes were stored as minutes"},
        {"over-long values with --truncate",
         "tapes.csv",
         "Show Title,Length (min)\n" + std::string(55, 'x') + ",1234\n",
         "--truncate",
         {TypedRecord({{Field::ShowTitle, std::string(50, 'x')}, {Field::LengthMin, "123"}})},
         "tapes.csv:2: field \"Show Title\" cut from 55 to 50 characters"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", Before);
        WriteFileBytes(dir.Path() / c.file, c.bytes);
        // The options go in as one piece of shell text, so quotes inside them work as typed, and
        // an empty string merely leaves an extra blank.
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), std::string("import ") + c.options + " " + c.file);
        EXPECT_EQ(outcome.status, 0) << c.name << "\n" << outcome.err;
        // The expected list is built on the spot by a lambda that is called at once: the records
        // on file first, then the case's own. Comparing the lists whole checks that import
        // appends, keeps the order of the rows and leaves the old item alone.
        EXPECT_EQ(RecordsOf(ReadFileBytes(dir.Path() / "Tapolog.Dat")), [&] {
            std::vector<InventoryRecord> all = RecordsOf(Before);
            all.insert(all.end(), c.records.begin(), c.records.end());
            return all;
        }()) << c.name;
        if (c.warning) {
            EXPECT_NE(outcome.err.find(c.warning), std::string::npos) << outcome.err;
        }
        // The summary counts the records taken in, without the one already on file.
        EXPECT_NE(outcome.err.find("imported " + std::to_string(c.records.size())),
                  std::string::npos)
            << outcome.err;
    }
}

// Every refusal names the file, the line and the fault with the way forward, and leaves the
// data file byte for byte as it was.
TEST(ForeignFiles, WhatDoesNotFitIsRefusedWithTheWayForward) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* options;
        // Beginnings or pieces of lines, without the "tapolog: " that the check puts before them.
        std::vector<std::string> expected; // on standard error, in order
    };
    const Case cases[] = {
        {"tapes.csv",
         "Show Title;Starring\r\nok;fine\r\nCaf\xE9;Ann\r\n",
         "",
         {"tapes.csv is not UTF-8 (line 3, byte 0xE9); it reads as "}},
        {"tapes.csv",
         "Show Title\n\xE2\x80\x99Tis\n",
         "",
         {"tapes.csv:2: field \"Show Title\" holds U+2019, which code page 437 cannot hold "
          "(\xE2\x80\x99); --transliterate puts the nearest character"}},
        {"tapes.csv",
         "Show Title\n" + std::string(51, 'x') + "\n",
         "",
         {"tapes.csv:2: field \"Show Title\" is 51 characters, at most 50; --truncate cuts it"}},
        {"tapes.csv",
         "Name;Jahr;Regie\r\nMars;1987;Cy\r\n",
         "",
         {"tapes.csv:1: no column holds the Show Title, which every list shows; the columns are "
          "\"Name\" (left out), \"Jahr\" (date), \"Regie\" (left out); --map 'Name=show' takes "
          "\"Name\" as it"}},
        {"tapes.csv",
         "Jahr,Starring\nMars,Cy\n",
         "",
         {"tapes.csv:1: no column holds the Show Title, which every list shows; the columns are "
          "\"Jahr\" (date), \"Starring\" (starring); --map 'HEADER=show' names the one"}},
        {"tapes.csv",
         "Show Title,Director\nMars,Cy\n",
         "--strict",
         {"tapes.csv:1: unknown column \"Director\"; the columns are \"Show Title\" (show)"}},
        {"tapes.csv",
         "Show Title,,Starring\nMars,oops,Ann\n",
         "",
         {"tapes.csv:2: column 2 has no header but holds \"oops\""}},
        {"tapes.csv",
         "Show Title\n\x81\n",
         "--encoding cp1252",
         {"tapes.csv:2: the byte 0x81 is no character in cp1252"}},
        {"tapes.csv",
         "[{\"show\": \"Mars\"}]",
         "",
         {"tapes.csv: the name says delimited text (CSV) but the first bytes are JSON; "
          "--format json reads it so"}},
        {"tapes.json",
         "Show Title\nMars\n",
         "",
         {"tapes.json: the name says JSON but the first bytes are delimited text (CSV)"}},
        // One line as long as a record, without a line end, is text under a .csv name.
        {"tapes.csv",
         "Show Title,Director,Comments" + std::string(RecordSize - 28, ' '),
         "--strict",
         {"tapes.csv:1: unknown column \"Director\""}},
        {"tapes.tc", "PK\x03\x04 broken", "", {"tapes.tc:1: not a zip archive"}},
        // A picture under a format's name is not taken for delimited text: the name's reader
        // says what it is not.
        {"tapes.tc", Picture, "", {"tapes.tc:1: not a zip archive nor XML, so no Tellico file"}},
        {"tapes.json", Picture, "", {"tapes.json:1: not valid JSON"}},
        {"tapes.xml",
         "<?xml version=\"1.0\"?>\n<tellico>\n<collection type=\"2\" title=\"b\"/>\n</tellico>\n",
         "",
         {"tapes.xml:3: a Tellico book collection; only video collections are imported"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", Before);
        WriteFileBytes(dir.Path() / c.file, c.bytes);
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), std::string("import ") + c.options + " " + c.file);
        // The command line is right and the file is at fault, hence 1 and not the 2 of a usage
        // error.
        EXPECT_EQ(outcome.status, 1) << c.bytes;
        // Where the last expected line was found. The next search starts from there, which holds
        // the lines to their order.
        std::size_t at = 0;
        for (const std::string& line : c.expected) {
            // With the program's name in front, the text has to stand at the beginning of a
            // message and not somewhere within one.
            const std::size_t found = outcome.err.find("tapolog: " + line, at);
            EXPECT_NE(found, std::string::npos) << "expected " << line << "\n" << outcome.err;
            // A line that is missing leaves the position alone, so the lines after it are still
            // looked for and reported one by one.
            at = found == std::string::npos ? at : found;
        }
        // A byte comparison, which also catches a file that was rewritten with its record changed
        // or given anything extra at the end.
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), Before) << c.bytes;
    }
}

// Follows one file through three imports. With --skip-duplicates, Mars equals the item on file and
// the second Zebra equals the first, so 2 are skipped, 2 come in and the inventory holds 1 + 2 =
// 3. Without the option the same four rows all equal something by then, so the warning counts 4
// and the file grows to 3 + 4 = 7 records.
TEST(ForeignFiles, DuplicatesAreCountedAndLeftOutWhenAsked) {
    TempDir dir;
    // Built by the same helper as the records expected from the import below, so the row "Mars"
    // can equal it.
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({TypedRecord({{Field::ShowTitle, "Mars"}})}));
    // Mars is on file, Zebra twice in the file.
    WriteFileBytes(dir.Path() / "in.csv", "Show Title\nMars\nZebra\nZebra\nMoon\n");
    const ProgramOutcome skipped = RunTapologIn(dir.Path(), "import --skip-duplicates in.csv");
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(LineCount(skipped.err), 1) << skipped.err;
    // The file imported is named as it was typed, the inventory by its full path.
    EXPECT_NE(skipped.err.find("tapolog: imported 2 items from in.csv into " +
                               (dir.Path() / "Tapolog.Dat").string() +
                               ": 3 of 9,999; 2 duplicates skipped"),
              std::string::npos)
        << skipped.err;
    // Order matters: the first Zebra is kept at its place before Moon, and the later one is
    // dropped.
    EXPECT_EQ(RecordsOf(ReadFileBytes(dir.Path() / "Tapolog.Dat")),
              (std::vector<InventoryRecord>{TypedRecord({{Field::ShowTitle, "Mars"}}),
                                            TypedRecord({{Field::ShowTitle, "Zebra"}}),
                                            TypedRecord({{Field::ShowTitle, "Moon"}})}));

    // Without the option they come in, with one warning naming it.
    const ProgramOutcome again = RunTapologIn(dir.Path(), "import in.csv");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("in.csv: 4 items equal an item on file or before in the file"),
              std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find("--skip-duplicates"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "Tapolog.Dat"), 7u * RecordSize);
    // By now the four rows are on file, so nothing is left to take in; --quiet must silence the
    // summary even then.
    EXPECT_TRUE(RunTapologIn(dir.Path(), "import --quiet --skip-duplicates in.csv").err.empty());
}

// A data file is taken record by record, without its fields being read and written anew. The merge
// is therefore checked with a record whose bytes make no sensible text, which must arrive
// unchanged. Of the three whole records offered, First is already on file, so 2 are imported; the
// 5 bytes of "piece" at the end are reported and dropped.
TEST(ForeignFiles, AnotherDataFileIsMergedByWholeRecords) {
    InventoryRecord odd;
    // Gives the bytes 1 to 254 in turn and then starts again at 1, so neither 0 nor 255 occurs.
    // Cleaning or converting the text would show up as a difference.
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(1 + i % 254);
    const std::vector<InventoryRecord> laptop{TitledRecord("First"), odd, TitledRecord("Laptop")};
    TempDir dir, other;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", Before);
    // A piece of a record at the end is no item.
    WriteFileBytes(other.Path() / "Tapolog.Dat", RecordBytes(laptop) + "piece");
    // The path stands in single quotes because the arguments are read by a shell.
    const ProgramOutcome merged = RunTapologIn(
        dir.Path(), "import --skip-duplicates '" + (other.Path() / "Tapolog.Dat").string() + "'");
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("the last 5 bytes are a piece of a record, not taken"),
              std::string::npos)
        << merged.err;
    EXPECT_NE(merged.err.find("imported 2 items"), std::string::npos) << merged.err;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"),
              RecordBytes({TitledRecord("First"), odd, TitledRecord("Laptop")}));
    // From standard input its whole records tell it.
    TempDir piped;
    // Two whole records with nothing after them. Standard input has no name to go by, so the
    // content has to show that this is a data file.
    const std::string plain = RecordBytes({TitledRecord("First"), TitledRecord("Laptop")});
    WriteFileBytes(piped.Path() / "in", plain);
    // The third argument names the file in that directory from which standard input is read. No
    // inventory exists there yet, so the import creates it and the result must equal the input.
    EXPECT_EQ(RunTapologIn(piped.Path(), "import -", "in").status, 0);
    EXPECT_EQ(ReadFileBytes(piped.Path() / "Tapolog.Dat"), plain);
}

// The data file itself, by whatever name it is reached, is refused as export refuses to
// write over it; a backup that is a file of its own, and another inventory, come in.
TEST(ForeignFiles, TheInventoryItselfIsRefusedByEveryNameButItsBackupComesIn) {
    // Two items, so that a copy taken in shows as four and cannot be mistaken for the file
    // unchanged.
    const std::string two = RecordBytes({TitledRecord("First"), TitledRecord("Second")});
    const struct {
        const char* what;
        const char* arguments;
        const char* input; // standard input, in the directory
        // Sets up the links or copies a case needs, or is null when the data file alone will do.
        // Being a plain function pointer, it takes lambdas that capture nothing, and so the
        // directory is passed in.
        void (*make)(const std::filesystem::path& dir);
        const char* refused; // what the line names, empty when the file comes in
    } cases[] = {
        {"by its name", "import Tapolog.Dat", "", nullptr, "Tapolog.Dat"},
        {"by its path", "import ../here/Tapolog.Dat", "", nullptr, "../here/Tapolog.Dat"},
        {"on standard input", "import -", "Tapolog.Dat", nullptr, "standard input"},
        {"under -C", "-C . import Tapolog.Dat", "", nullptr, "./Tapolog.Dat"},
        {"through a link", "import link.dat", "",
         [](const std::filesystem::path& dir) {
             // The target of a relative link is looked up from where the link lies, so the bare
             // name leads to the data file beside it.
             std::filesystem::create_symlink("Tapolog.Dat", dir / "link.dat");
         },
         "link.dat"},
        {"by a hard link", "import hard.dat", "",
         [](const std::filesystem::path& dir) {
             // A hard link has a path of its own and no target to follow, so comparing resolved
             // names would not reveal it; the two have to be recognised as one file.
             std::filesystem::create_hard_link(dir / "Tapolog.Dat", dir / "hard.dat");
         },
         "hard.dat"},
        {"as a backup left as the same file", "import Tapolog.Bak", "",
         [](const std::filesystem::path& dir) {
             // The name Tapolog.Bak does not decide: here it is the same file as the inventory and
             // is refused, while the separate copy further down is taken in.
             std::filesystem::create_hard_link(dir / "Tapolog.Dat", dir / "Tapolog.Bak");
         },
         "Tapolog.Bak"},
        {"the data file reached through a link, by the file it leads to", "import real/inv.dat", "",
         [](const std::filesystem::path& dir) {
             // The steps depend on their order: the directory must exist before the file is moved
             // into it, and the file must be moved before the link can take its name. Afterwards
             // Tapolog.Dat is a link, and the import names the file at its other end.
             std::filesystem::create_directory(dir / "real");
             std::filesystem::rename(dir / "Tapolog.Dat", dir / "real/inv.dat");
             std::filesystem::create_symlink("real/inv.dat", dir / "Tapolog.Dat");
         },
         "real/inv.dat"},
        {"a backup of its own", "import Tapolog.Bak", "",
         [](const std::filesystem::path& dir) {
             // Equal bytes in a file of its own: what is refused is the same file, not the same
             // content.
             std::filesystem::copy_file(dir / "Tapolog.Dat", dir / "Tapolog.Bak");
         },
         ""},
        {"a copy of it", "import copy.dat", "",
         [](const std::filesystem::path& dir) {
             std::filesystem::copy_file(dir / "Tapolog.Dat", dir / "copy.dat");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        // The name "here" is fixed because one case reaches the data file as ../here/Tapolog.Dat.
        const std::filesystem::path dir = top.Path() / "here";
        std::filesystem::create_directory(dir);
        WriteFileBytes(dir / "Tapolog.Dat", two);
        // Must run after the data file is written, since the functions link, move or copy it.
        if (c.make) c.make(dir);
        const ProgramOutcome outcome = RunTapologIn(dir, c.arguments, c.input);
        // An empty text marks the cases that come in; the first character is enough to tell.
        if (*c.refused) {
            EXPECT_EQ(outcome.status, 1);
            // The whole of standard error is compared, so the file must be named in the way it was
            // reached, "./Tapolog.Dat" under -C for example, with nothing else printed.
            EXPECT_EQ(outcome.err, std::string("tapolog: ") + c.refused +
                                       " is the inventory itself; import another file\n");
            EXPECT_EQ(ReadFileBytes(dir / "Tapolog.Dat"), two);
        } else {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            // Without --skip-duplicates equal items are taken in again, so the two records stand
            // there twice.
            EXPECT_EQ(ReadFileBytes(dir / "Tapolog.Dat"), two + two);
        }
    }
}

// Goes round in a circle: records are exported as a Tellico file and as bare XML, the XML is
// validated, and both, with UTF-16 versions of the XML, are imported into empty directories where
// they must give the same records. The last part imports a sample collection from the source tree,
// which holds things that an item has no field for.
TEST(ForeignFiles, TellicoGoesOutValidAndComesBackTheSame) {
    // The values are chosen to strain the format: & and angle brackets need escaping in XML, a
    // comma within a name must not split it where the semicolon does, and the blank at the start
    // of the comments must survive.
    const std::vector<InventoryRecord> records{
        TypedRecord({{Field::ShowTitle, "Caf\x82 & Crime"},
                     {Field::Starring, "Ames, Ann; Bell, Bo"},
                     {Field::KeyPhrases, "heist; Paris"},
                     {Field::LengthMin, "95"}}),
        MakeRecord({{Field::ShowTitle, "<Zebra>"}, {Field::Comments, " blank first"}}),
    };
    TempDir from;
    WriteFileBytes(from.Path() / "Tapolog.Dat", RecordBytes(records));
    ASSERT_EQ(RunTapologIn(from.Path(), "export --quiet tapes.tc").status, 0);
    // The third argument is empty for no standard input, and the fourth sends standard output to
    // tapes.xml in the same directory, where it is read back below.
    const ProgramOutcome xml =
        RunTapologIn(from.Path(), "export --format tellico", "", "tapes.xml");
    ASSERT_EQ(xml.status, 0);
    // Needs the xmllint tool. A status of 0 means that the file is well formed and valid against
    // the Tellico DTD.
    EXPECT_EQ(std::system(("xmllint --noout --dtdvalid '" TELLICO_DTD "' '" +
                           (from.Path() / "tapes.xml").string() + "'")
                              .c_str()),
              0);
    // The XML in UTF-16 too, with and without its byte-order mark, is told by its bytes.
    std::string utf8 = ReadFileBytes(from.Path() / "tapes.xml");
    // The declaration has to agree with the bytes, so it is changed before the text is converted.
    // The position is asserted because replace would throw on npos.
    const std::size_t declared = utf8.find("encoding=\"UTF-8\"");
    ASSERT_NE(declared, std::string::npos);
    // 16 is the length of encoding="UTF-8" with its quotes: 9 for the word and the equals sign, 7
    // for the value.
    utf8.replace(declared, 16, "encoding=\"UTF-16\"");
    // The byte-order marks are put in front as raw bytes, FF FE for little-endian and FE FF for
    // big-endian, after the conversion of the text itself. The last two files have none and must
    // be told by the pattern of their bytes.
    const struct {
        const char* file;
        std::string bytes;
    } files[] = {
        {"tapes.tc", ReadFileBytes(from.Path() / "tapes.tc")},
        {"tapes.xml", ReadFileBytes(from.Path() / "tapes.xml")},
        {"le-marked.xml", "\xFF\xFE" + Converted(utf8, "UTF-16LE")},
        {"be-marked.xml", "\xFE\xFF" + Converted(utf8, "UTF-16BE")},
        {"le.xml", Converted(utf8, "UTF-16LE")},
        {"be.xml", Converted(utf8, "UTF-16BE")},
    };
    for (const auto& [file, bytes] : files) {
        SCOPED_TRACE(file);
        TempDir to;
        WriteFileBytes(to.Path() / file, bytes);
        const ProgramOutcome imported = RunTapologIn(to.Path(), std::string("import ") + file);
        EXPECT_EQ(imported.status, 0) << imported.err;
        // One line is the summary; a second would be a warning that something was lost on the way.
        EXPECT_EQ(LineCount(imported.err), 1) << imported.err;
        EXPECT_EQ(RecordsOf(ReadFileBytes(to.Path() / "Tapolog.Dat")), records);
        // From standard input the bytes alone tell it.
        TempDir piped;
        // Named without an ending, and read through standard input, so the format cannot come from
        // a name.
        WriteFileBytes(piped.Path() / "in", bytes);
        EXPECT_EQ(RunTapologIn(piped.Path(), "import -q -", "in").status, 0);
        EXPECT_EQ(RecordsOf(ReadFileBytes(piped.Path() / "Tapolog.Dat")), records);
    }

    // A collection as Tellico keeps it: what has no place here is said once, not taken.
    TempDir to;
    std::filesystem::copy_file(std::filesystem::path(TAPOLOG_SOURCE_DIR) /
                                   "tests/data/tellico/videos.xml",
                               to.Path() / "videos.xml");
    const ProgramOutcome tellico = RunTapologIn(to.Path(), "import videos.xml");
    EXPECT_EQ(tellico.status, 0) << tellico.err;
    // Its medium would go to the tape file, which knows a tape by its label: it has none.
    EXPECT_NE(tellico.err.find("videos.xml: the medium, place or loan of 1 item without a tape "
                               "label was not kept"),
              std::string::npos)
        << tellico.err;
    // The medium is already accounted for by the message above, so it must not be listed a second
    // time among fields that were left out.
    EXPECT_EQ(tellico.err.find("Medium (medium)"), std::string::npos) << tellico.err;
    EXPECT_EQ(RecordsOf(ReadFileBytes(to.Path() / "Tapolog.Dat")),
              (std::vector<InventoryRecord>{
                  TypedRecord({{Field::ShowTitle, "Caf\x82 & Crime"},
                               {Field::DateYear, "1987"},
                               {Field::Starring, "Ann Ames; Bo Bell"},
                               {Field::LengthMin, "95"},
                               {Field::KeyPhrases, "heist; Paris; Drama; Comedy"},
                               {Field::Comments, "Taped off the air; the ending is cut."}}),
                  TypedRecord({{Field::ShowTitle, "Zebra"}})}));
}

// Covers the export options that decide the bytes of the file: delimiter, encoding, byte-order
// mark and transliteration. The same tapes.csv is kept through the test, so a refused export can
// be shown to leave the earlier file alone.
TEST(ForeignFiles, ExportWritesWhatOlderSpreadsheetsRead) {
    TempDir dir;
    // The title contains the semicolon that is used as the delimiter below, so its cell has to be
    // put in quotes.
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::ShowTitle, "Caf\x82; Noir"}})}));
    const ProgramOutcome old =
        RunTapologIn(dir.Path(), "export --delimiter ';' --encoding cp1252 tapes.csv");
    EXPECT_EQ(old.status, 0) << old.err;
    const std::string text = ReadFileBytes(dir.Path() / "tapes.csv");
    // The text starts at once with the header, 10 + 1 + 11 = 22 characters of it, so no byte-order
    // mark stands before it.
    EXPECT_EQ(text.substr(0, 22), "Show Title;Episode Tit");
    // A tab between fields is a tab, not the glyph of its byte; a .tsv file has tabs.
    EXPECT_EQ(RunTapologIn(dir.Path(), "export -q --delimiter tab").out.substr(0, 14),
              "Show Title\tEpi");
    ASSERT_EQ(RunTapologIn(dir.Path(), "export -q tapes.tsv").status, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "tapes.tsv").substr(0, 14), "Show Title\tEpi");
    // The byte 82 of the record has become E9, its cp1252 value, and the line before it ends in CR
    // LF.
    EXPECT_NE(text.find("\r\n\"Caf\xE9; Noir\";\""), std::string::npos) << text;
    EXPECT_EQ(old.err, "tapolog: exported 1 item from " + (dir.Path() / "Tapolog.Dat").string() +
                           " to tapes.csv: 1 of 9,999\n");
    // Current spreadsheets take UTF-8 by its byte-order mark; an encoding without one
    // cannot have it.
    const ProgramOutcome marked = RunTapologIn(dir.Path(), "export --bom -q");
    // Thirteen bytes: three of the UTF-8 mark and ten of the first header.
    EXPECT_EQ(marked.out.substr(0, 13), "\xEF\xBB\xBFShow Title");
    // The two options contradict each other whatever the inventory holds, so this is a usage error
    // with status 2.
    EXPECT_EQ(RunTapologIn(dir.Path(), "export --bom --encoding cp1252 x.csv").status, 2);

    // What the encoding cannot hold names the item and the field, and writes nothing.
    WriteFileBytes(
        dir.Path() / "Tapolog.Dat",
        RecordBytes({TitledRecord("ok"), MakeRecord({{Field::Starring, "\xC4\xC4 \xE0"}})}));
    // C4 in code page 437 is U+2500, a box line, and E0 is U+03B1, alpha. cp1252 has neither, and
    // the message names the first one met.
    const ProgramOutcome refused = RunTapologIn(dir.Path(), "export --encoding cp1252 tapes.csv");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("tapolog: item 2: field \"Starring\" holds U+2500 (\xE2\x94\x80), "
                               "which cp1252 cannot hold; --transliterate"),
              std::string::npos)
        << refused.err;
    // The file from the first export is still there in full, so the refusal came before it was
    // replaced.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "tapes.csv"), text);
    // Nor to standard output, however much would come before that item.
    std::vector<InventoryRecord> many(3000, TitledRecord("ok"));
    // Placed after 3000 good items, more than is likely to wait in a buffer. A writer that found
    // the fault only on reaching it would have sent part of them already, so the empty output
    // shows that the items are checked first.
    many.push_back(MakeRecord({{Field::Starring, "\xC4\xC4 \xE0"}}));
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(many));
    const ProgramOutcome toOutput = RunTapologIn(dir.Path(), "export --encoding cp1252");
    EXPECT_EQ(toOutput.status, 1);
    EXPECT_EQ(toOutput.out, "");
    EXPECT_NE(toOutput.err.find("tapolog: item 3001: field \"Starring\""), std::string::npos)
        << toOutput.err;
    const ProgramOutcome nearest =
        RunTapologIn(dir.Path(), "export -q --encoding cp1252 --transliterate tapes.csv");
    EXPECT_EQ(nearest.status, 1) << "no stand-in for alpha";
    EXPECT_NE(nearest.err.find("holds U+03B1"), std::string::npos) << nearest.err;
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::Starring, "\xC4\xC4 \xDB"}})}));
    EXPECT_EQ(
        RunTapologIn(dir.Path(), "export -q --encoding cp1252 --transliterate tapes.csv").status,
        0);
    // The two box lines became "--" and DB, a full block, became "#"; the blank between them is
    // kept.
    EXPECT_NE(ReadFileBytes(dir.Path() / "tapes.csv").find(",-- #,"), std::string::npos);
}

// For a file that goes to a spreadsheet, a cell that it would run as a formula begins with
// a ' instead; without the option every cell is written as it is, to come back the same.
TEST(ForeignFiles, FormulasAreEscapedOnlyWhenAsked) {
    // One record holds a different kind of cell in each of its nine fields. The beginnings =, +, -
    // and @ call for the escape; an equals sign after a blank or inside the text does not, and a
    // cell that already begins with an apostrophe gets no second one.
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::ShowTitle, "=1+1"},
                                            {Field::EpisodeTitle, "+49 30"},
                                            {Field::DateYear, "-5"},
                                            {Field::Starring, "@SUM(A1)"},
                                            {Field::TapeLabel, "=1,2"},
                                            {Field::TapeCounter, " =x"},
                                            {Field::LengthMin, "a=b"},
                                            {Field::KeyPhrases, "'it'"},
                                            {Field::Comments, "\xC4"}})}));
    // A box glyph begins no formula, but its stand-in in cp1252 is a -, which does.
    const std::string plain = "=1+1,+49 30,-5,@SUM(A1),\"=1,2\",\" =x\",a=b,'it',\u2500\r\n";
    // In the cell with a comma the apostrophe goes inside the quotes, as it is part of the value
    // and not of the CSV around it.
    const std::string escaped = "'=1+1,'+49 30,'-5,'@SUM(A1),\"'=1,2\",\" =x\",a=b,'it',\u2500\r\n";
    // The third case shows the order of the steps: the box glyph is first turned into "-" and then
    // escaped, giving '-. With a semicolon as delimiter, =1,2 needs no quotes any more. The last
    // case has its cells in the order that --columns asks for.
    const struct {
        const char* arguments;
        std::string row; // after the header row
    } cases[] = {
        {"export -q", plain},
        {"export -q --escape-formulas", escaped},
        {"export -q --escape-formulas --delimiter ';' --encoding cp1252 --transliterate",
         "'=1+1;'+49 30;'-5;'@SUM(A1);'=1,2;\" =x\";a=b;'it';'-\r\n"},
        {"list --format csv", plain},
        {"list --format csv --escape-formulas", escaped},
        {"list --format csv --escape-formulas --columns label,show,counter",
         "\"'=1,2\",'=1+1,\" =x\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), c.arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // Asserted because the position is used below: npos + 2 would wrap round to 1 and compare
        // the wrong part of the output.
        ASSERT_NE(outcome.out.find("\r\n"), std::string::npos) << outcome.out;
        // Skips the header row and the two bytes of its CR LF.
        const std::size_t row = outcome.out.find("\r\n") + 2;
        EXPECT_EQ(outcome.out.substr(row), c.row);
    }
    // The default comes back byte for byte.
    TempDir again;
    // Takes what the first export wrote to standard output as the input file here, so the
    // comparison below covers writing and reading together.
    WriteFileBytes(again.Path() / "in.csv", RunTapologIn(dir.Path(), "export -q").out);
    ASSERT_EQ(RunTapologIn(again.Path(), "import -q in.csv").status, 0);
    EXPECT_EQ(ReadFileBytes(again.Path() / "Tapolog.Dat"),
              ReadFileBytes(dir.Path() / "Tapolog.Dat"));
    // Other formats have no cells to escape.
    EXPECT_EQ(RunTapologIn(dir.Path(), "export --escape-formulas --format json x.json").status, 1);
    // list answers this combination with 2, as a usage error, where export above gives 1.
    EXPECT_EQ(RunTapologIn(dir.Path(), "list --escape-formulas --format table").status, 2);
}

} // namespace
