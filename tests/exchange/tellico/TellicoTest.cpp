// Tellico collections: what the export writes is valid against Tellico's DTD and reads
// back to the same records; files in the shape Tellico writes them read as their items.

#include "exchange/StoreItems.h"
#include "exchange/XmlElements.h"
#include "exchange/tellico/TellicoReader.h"
#include "exchange/tellico/TellicoWriter.h"
#include "tests/support/Files.h"
#include "tests/support/XmlDocuments.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path DataDir = std::filesystem::path(TAPOLOG_SOURCE_DIR) / "tests/data";

// The records the items read from a file stand for, as import stores them.
std::vector<InventoryRecord> Stored(const TextItems& read) {
    const StoredItems stored = StoreItems(std::get<ItemValues>(read.items), {});
    EXPECT_TRUE(stored.problems.empty()) << stored.problems.front().message;
    return stored.records;
}

// Exit status of xmllint checking the file against the DTD Debian's tellico-data installs.
int ValidateAgainstDtd(const std::filesystem::path& file) {
    const std::string command =
        "xmllint --noout --dtdvalid '" TELLICO_DTD "' '" + file.string() + "' 2>&1";
    return std::system(command.c_str());
}

std::vector<InventoryRecord> AwkwardRecords() {
    return {
        MakeRecord({{Field::ShowTitle, "Caf\x82 & <Crime> \"Night\""},
                    {Field::EpisodeTitle, "Part 1"},
                    {Field::DateYear, "12/25/86"},
                    {Field::Starring, "Ames, Ann; Bell, Bo;Cole; ; Di"},
                    {Field::TapeLabel, "T-12"},
                    {Field::TapeCounter, "01234"},
                    {Field::LengthMin, "95"},
                    {Field::KeyPhrases, "heist; Paris"},
                    {Field::Comments, "  two leading blanks, \x01\x0A\x09 glyphs"}}),
        // What the add form stores for empty values, and fields of blanks only.
        TypedRecord({}),
        MakeRecord({}),
    };
}

TEST(Tellico, ExportIsValidAndReadsBackToTheSameRecords) {
    const std::vector<InventoryRecord> records = AwkwardRecords();
    const std::string xml = TellicoXml(records);
    TempDir dir;
    WriteFileBytes(dir.Path() / "tellico.xml", xml);
    EXPECT_EQ(ValidateAgainstDtd(dir.Path() / "tellico.xml"), 0) << xml;
    EXPECT_NE(xml.find("<casts>\n    <cast><column>Ames, Ann</column></cast>\n"
                       "    <cast><column>Bell, Bo;Cole</column></cast>\n"
                       "    <cast><column></column></cast>\n"
                       "    <cast><column>Di</column></cast>\n   </casts>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<title>Caf\xC3\xA9 &amp; &lt;Crime&gt; &quot;Night&quot;</title>"),
              std::string::npos);

    for (const std::string& file : {xml, TellicoArchive(xml)}) {
        const TextItems read = ReadTellico(file);
        EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
        EXPECT_TRUE(read.notes.empty()) << read.notes.front().message;
        EXPECT_EQ(Stored(read), records);
    }
    // The archive is Tellico's: tellico.xml the zip file's first member.
    EXPECT_EQ(TellicoArchive(xml).substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(TellicoArchive(xml).substr(30, 11), "tellico.xml");
}

TEST(Tellico, ReadsAVideoCollectionAsTellicoWritesIt) {
    const TextItems read = ReadTellico(ReadFileBytes(DataDir / "tellico/videos.xml"));
    ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
    const ItemValues& items = std::get<ItemValues>(read.items);
    ASSERT_EQ(items.size(), 2u);
    const TextItem& first = items[0];
    EXPECT_EQ(first.line, 27);
    const auto value = [&](const TextItem& item, Field field) {
        return item.values[static_cast<std::size_t>(field)];
    };
    EXPECT_EQ(value(first, Field::ShowTitle), "Caf\xC3\xA9 & Crime");
    EXPECT_EQ(value(first, Field::DateYear), "1987");
    EXPECT_EQ(value(first, Field::Starring), "Ann Ames; Bo Bell");
    EXPECT_EQ(value(first, Field::LengthMin), "95");
    // The keywords, then the genres.
    EXPECT_EQ(value(first, Field::KeyPhrases), "heist; Paris; Drama; Comedy");
    EXPECT_EQ(value(first, Field::Comments), "Taped off the air; the ending is cut.");
    EXPECT_EQ(value(first, Field::EpisodeTitle), std::nullopt) << "subtitle languages";
    EXPECT_EQ(value(items[1], Field::ShowTitle), "Zebra");
    EXPECT_EQ(value(items[1], Field::Starring), std::nullopt);
    const std::vector<std::string> notes{
        "the roles of the cast were not imported", "Director (director) was not imported",
        "Subtitle Languages (subtitle) was not imported", "Cover (cover) was not imported"};
    std::vector<std::string> noted;
    for (const TextProblem& note : read.notes) noted.push_back(note.message);
    EXPECT_EQ(noted, notes);
    // The medium is kept beside the item for its tape, though no field of the record holds it.
    ASSERT_EQ(read.tapeFacts.size(), 1u);
    EXPECT_EQ(read.tapeFacts[0].item, 0u);
    EXPECT_EQ(read.tapeFacts[0].facts.kind, "VHS");
    EXPECT_EQ(
        ReadTellicoThroughTree(ReadFileBytes(DataDir / "tellico/videos.xml")).tapeFacts.size(), 1u);
}

// The archive with its member named other.xml.
std::string Renamed(std::string archive) {
    for (std::size_t at; (at = archive.find("tellico.xml")) != std::string::npos;)
        archive.replace(at, 11, "other.xmlxx");
    return archive;
}

TEST(Tellico, RefusesWhatIsNoVideoCollection) {
    struct Case {
        std::string bytes;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {ReadFileBytes(DataDir / "tellico/books.xml"), 3,
         "a Tellico book collection; only video collections are imported"},
        {"<?xml version=\"1.0\"?>\n<tellico>\n <collection type=\"3\" title=\"x\">\n"
         "  <entry id=\"1\"><title>open</entry>\n",
         4, "not valid XML"},
        {"<?xml version=\"1.0\"?>\n<html/>\n", 2, "not a Tellico file"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n <!ELEMENT tellico ANY>\n"
         " <!ENTITY me \"Ann\">\n]>\n<tellico><collection type=\"3\"><entry><title>&me;"
         "</title></entry></collection></tellico>\n",
         4, "declares entities of its own"},
        {"<tellico xmlns=\"http://periapsis.org/tellico/\"/>", 1, "without a collection"},
        {Renamed(TellicoArchive("<tellico/>")), 1, "without tellico.xml"},
        {"PK\x03\x04 broken", 1, "not a zip archive"},
    };
    for (const Case& c : cases) {
        const TextItems read = ReadTellico(c.bytes);
        ASSERT_EQ(read.problems.size(), 1u) << c.message;
        EXPECT_EQ(read.problems[0].line, c.line) << c.message;
        EXPECT_NE(read.problems[0].message.find(c.message), std::string::npos)
            << read.problems[0].message;
    }
}

// A random Tellico document: collections of every kind, fields declared before or after
// the entries, each entry's children drawn from our fields, their plurals and tables, others
// Tellico has, its book-keeping, and what a value may hold (blanks, escapes, comments, CDATA,
// an element inside); between the elements what XML may hold there (the declaration, a
// DOCTYPE and its internal subset, comments, processing instructions, '>' and quotes in
// attribute values, end tags with blanks); now and then an entry too large to be taken
// whole, and a document spoilt.
std::string RandomTellico(std::mt19937& random) {
    RandomChoices pick(random);
    const auto text = [&] {
        return pick.Pick("Mars", "", " ", "Caf\xC3\xA9 &amp; Crime", "a<!-- no -->b",
                         "<![CDATA[<raw> & ]]>", "x<b>inner</b>y", "\n  two lines\n", "&#x263A;");
    };
    const auto value = [&](const std::string& name) {
        return pick.Chance(10) ? "<" + name + "/>" : "<" + name + ">" + text() + "</" + name + ">";
    };
    const auto columns = [&] {
        std::string row;
        for (int c = pick.UpTo(3); c > 0; --c) row += value("column");
        return row;
    };
    // Loans of entries that are or are not there, of borrowers named or not.
    const auto borrowers = [&] {
        std::string loans = "<borrowers>";
        for (int b = pick.UpTo(2); b > 0; --b) {
            loans += "<borrower name=\"" + pick.Pick("Ann", "Bo", "") + "\">";
            for (int l = pick.UpTo(2); l > 0; --l)
                loans += "<loan entryRef=\"" + pick.Pick("1", "2", "3", "9", "") +
                         "\" loanDate=\"2026-12-0" + pick.Pick("1", "2") + "\"" +
                         pick.Pick("", " dueDate=\"2027-01-15\"") + ">note</loan>";
            loans += "</borrower>";
        }
        return loans + "</borrowers>\n";
    };
    const auto between = [&] {
        return pick.Pick("", "", "\n", "<!-- a -- b > -->", "<?tc x > y?>", "\n<!---->\n ");
    };
    std::string xml =
        pick.Pick("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "", "<!-- made -->\n");
    xml += pick.Pick(
        "", "",
        "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
        "\"http://periapsis.org/tellico/dtd/v11/tellico.dtd\">\n",
        "<!DOCTYPE tellico [\n <!ELEMENT tellico ANY>\n <!-- <!ENTITY no 'x'> -->\n]>\n",
        "<!DOCTYPE tellico [\n <!ATTLIST tellico a CDATA 'x>y'>\n <!ENTITY me 'x'>\n]>\n");
    xml += between() + "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\"" +
           pick.Pick("", " note='a \"b\" > c'") + ">\n";
    for (int c = pick.UpTo(2); c > 0; --c) {
        xml += between() + "<collection title=\"t\" type=\"" + pick.Pick("3", "3", "2", "x", "") +
               "\">\n";
        const std::string fields =
            "<fields><field name=\"medium\" title=\"Medium\"/><field name=\"director\" "
            "title=\"Director\"/><field name=\"genre\" title=\"\"/></fields>\n";
        const bool fieldsFirst = pick.Chance(70);
        if (fieldsFirst) xml += fields;
        for (int e = pick.UpTo(4); e > 0; --e) {
            xml += between() + "<entry id=\"" + std::to_string(e) + "\">" + pick.Pick("", "\n ");
            // Rarely, more than is taken whole: the entry is read element by element.
            if (pick.Chance(1))
                for (std::size_t size = 0; size <= XmlSplitter::WholeLimit; size += 20)
                    xml += "<cdate>2027-01-02</cdate>\n" + between();
            for (int f = pick.UpTo(8); f > 0; --f) {
                const std::string name =
                    pick.Pick("title", "subtitle", "year", "years", "cast", "casts", "label",
                              "labels", "number", "running-time", "keyword", "keywords", "comments",
                              "medium", "directors", "director", "genre", "genres", "subtitles",
                              "episode", "episodes", "cover", "id", "cdate");
                if (name == "cast" || name == "episode") {
                    xml += "<" + name + ">" + columns() + "</" + name + ">";
                } else if (name == "casts" || name == "episodes") {
                    const std::string one = name.substr(0, name.size() - 1);
                    xml += "<" + name + ">";
                    for (int v = pick.UpTo(3); v > 0; --v)
                        xml += "<" + one + ">" + columns() + "</" + one + ">";
                    xml += "</" + name + ">";
                } else if (name.ends_with('s') && name != "comments") {
                    xml += "<" + name + ">" + pick.Pick("", " ");
                    for (int v = pick.UpTo(3); v > 0; --v)
                        xml += value(name.substr(0, name.size() - 1));
                    xml += "</" + name + ">";
                } else {
                    xml += value(name);
                }
                xml += pick.Pick("", "\n");
            }
            xml += "</entry" + pick.Pick("", " ") + ">\n";
        }
        if (!fieldsFirst && pick.Chance(50)) xml += fields;
        if (pick.Chance(40)) xml += borrowers();
        xml += "</collection>\n";
    }
    if (pick.Chance(40)) xml += borrowers();
    xml += "</tellico>\n" + between();
    // Now and then a document cut short, spoilt, or with more after its root.
    xml = Spoilt(pick, std::move(xml));
    if (pick.Chance(3)) xml += pick.Pick("junk", "<second/>");
    return xml;
}

// A TV series as Tellico's fetchers keep it: an episode table of title, season and number.
const std::string SeriesCollection =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
    " <collection title=\"My Videos\" type=\"3\">\n"
    "  <fields>\n"
    "   <field name=\"_default\"/>\n"
    "   <field flags=\"3\" title=\"Episodes\" category=\"Episodes\" format=\"4\" type=\"8\" "
    "name=\"episode\"/>\n"
    "  </fields>\n"
    "  <entry id=\"1\">\n"
    "   <title>Twin Peaks</title>\n"
    "   <genres><genre>Drama</genre></genres>\n"
    "   <year>1990</year>\n"
    "   <episodes>\n"
    "    <episode><column>Pilot</column><column>1</column><column>0</column></episode>\n"
    "    <episode><column>Traces to Nowhere</column><column>1</column><column>1</column>"
    "</episode>\n"
    "   </episodes>\n"
    "   <keywords><keyword>mystery</keyword></keywords>\n"
    "  </entry>\n"
    "  <entry id=\"2\">\n"
    "   <title>Alien</title>\n"
    "   <genres><genre>Horror</genre><genre>Science Fiction</genre></genres>\n"
    "   <comments>COMMENTS</comments>\n"
    "  </entry>\n"
    " </collection>\n"
    "</tellico>\n";

TEST(Tellico, EpisodesGenresAndTheMapTakeTellicosFields) {
    std::string xml = SeriesCollection;
    xml.replace(xml.find("COMMENTS"), 8, "taped 1994");
    using R = std::vector<InventoryRecord>;
    const auto item = [](const char* show, const char* episode, const char* year,
                         const char* phrases, const char* comments) {
        // A value not given is stored as the add form stores an empty one.
        const auto given = [](const char* value) { return *value ? value : "n/a"; };
        return TypedRecord({{Field::ShowTitle, given(show)},
                            {Field::EpisodeTitle, given(episode)},
                            {Field::DateYear, given(year)},
                            {Field::KeyPhrases, given(phrases)},
                            {Field::Comments, given(comments)}});
    };
    struct Case {
        const char* map;
        R records;
    };
    const Case cases[] = {
        // An item an episode, each with the series' values; keywords before genres.
        {"", R{item("Twin Peaks", "Pilot", "1990", "mystery; Drama", ""),
               item("Twin Peaks", "Traces to Nowhere", "1990", "mystery; Drama", ""),
               item("Alien", "", "", "Horror; Science Fiction", "taped 1994")}},
        {"genre=comments", R{item("Twin Peaks", "Pilot", "1990", "mystery", "Drama"),
                             item("Twin Peaks", "Traces to Nowhere", "1990", "mystery", "Drama"),
                             item("Alien", "", "", "", "taped 1994; Horror; Science Fiction")}},
        // A field of ours mapped elsewhere leaves its own empty.
        {"keyword=comments,title=episode",
         R{item("", "Pilot", "1990", "Drama", "mystery"),
           item("", "Traces to Nowhere", "1990", "Drama", "mystery"),
           item("", "Alien", "", "Horror; Science Fiction", "taped 1994")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        ImportOptions options;
        options.columns.names = ColumnNames(c.map);
        for (const auto read : {&ReadTellico, &ReadTellicoThroughTree}) {
            TextItems items = read(xml, &options);
            std::vector<std::string> notes;
            for (const TextProblem& note : items.notes) notes.push_back(note.message);
            EXPECT_EQ(notes, std::vector<std::string>{
                                 "the seasons and numbers of the episodes were not imported"});
            const ReadItemsResult stored = TakeItems(std::move(items), "in", {}, false, {});
            ASSERT_TRUE(stored.Ok()) << stored.problems.front();
            EXPECT_EQ(stored.records, c.records);
        }
    }
}

// In an archive the lines are inside it: a problem names the entry by its place and title.
// Four entries, their loans in the borrowers' section at BORROWERS: one with a medium, a
// series of two episodes, one without a label and one not lent; loans of an entry not in the
// file and a second loan of the first entry besides.
const std::string LentCollection =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
    " <collection title=\"My Videos\" type=\"3\">\n"
    "  <fields><field name=\"_default\"/></fields>\n"
    "  <entry id=\"1\"><title>Alien</title><medium>VHS</medium>"
    "<labels><label>T-1</label></labels></entry>\n"
    "  <entry id=\"2\"><title>Twin Peaks</title><labels><label>T-2</label></labels>"
    "<episodes><episode><column>Pilot</column></episode>"
    "<episode><column>Traces</column></episode></episodes></entry>\n"
    "  <entry id=\"3\"><title>Unlabelled</title></entry>\n"
    "  <entry id=\"4\"><title>Home</title><labels><label>T-4</label></labels></entry>\n"
    "INSIDE"
    " </collection>\n"
    "OUTSIDE"
    "</tellico>\n";
const std::string LentBorrowers =
    " <borrowers>\n"
    "  <borrower name=\"Ann\" uid=\"a\">\n"
    "   <loan uid=\"1\" entryRef=\"1\" loanDate=\"2026-12-01\" dueDate=\"2027-01-15\" "
    "calendar=\"true\">her brother's</loan>\n"
    "   <loan uid=\"2\" entryRef=\"3\" loanDate=\"2026-12-01\"/>\n"
    "   <loan uid=\"3\" entryRef=\"9\" loanDate=\"2026-12-01\"/>\n"
    "  </borrower>\n"
    "  <borrower name=\"Bo\" uid=\"b\">\n"
    "   <loan uid=\"4\" entryRef=\"2\" loanDate=\"2026-12-24\"/>\n"
    "   <loan uid=\"5\" entryRef=\"1\" loanDate=\"2026-12-25\"/>\n"
    "  </borrower>\n"
    " </borrowers>\n";

TEST(Tellico, TheBorrowersLoansGoToTheirEntriesTapes) {
    // The borrowers after the collection, or inside it after the entries.
    for (const char* at : {"OUTSIDE", "INSIDE"}) {
        std::string xml = LentCollection;
        xml.replace(xml.find(at), std::string_view(at).size(), LentBorrowers);
        for (const std::string_view other : {"OUTSIDE", "INSIDE"})
            if (const auto left = xml.find(other); left != std::string::npos)
                xml.erase(left, other.size());
        for (const bool tree : {false, true}) {
            SCOPED_TRACE(std::string(at) + (tree ? ", through the tree" : ", streaming"));
            const TextItems read = tree ? ReadTellicoThroughTree(xml) : ReadTellico(xml);
            ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
            ASSERT_EQ(std::get<ItemValues>(read.items).size(), 5u);
            struct Told {
                std::size_t item;
                std::string label, kind, to, since, due;
            };
            const std::vector<Told> expected{{0, "T-1", "VHS", "Ann", "2026-12-01", "2027-01-15"},
                                             {1, "T-2", "", "Bo", "2026-12-24", ""},
                                             {2, "T-2", "", "Bo", "2026-12-24", ""}};
            ASSERT_EQ(read.tapeFacts.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const ItemTapeFacts& got = read.tapeFacts[i];
                EXPECT_EQ(got.item, expected[i].item);
                EXPECT_EQ(got.label, expected[i].label);
                EXPECT_EQ(got.facts.kind, expected[i].kind);
                EXPECT_EQ(got.facts.loanTo, expected[i].to);
                EXPECT_EQ(got.facts.loanSince, expected[i].since);
                EXPECT_EQ(got.facts.loanDue, expected[i].due);
            }
        }
    }
}

TEST(Tellico, ProblemsOfAnArchiveNameTheEntry) {
    std::string xml = SeriesCollection;
    xml.replace(xml.find("COMMENTS"), 8, std::string(75, 'c'));
    const ReadItemsResult archived =
        TakeItems(ReadTellico(TellicoArchive(xml)), "movies.tc", {}, false, {});
    ASSERT_EQ(archived.problems.size(), 1u);
    EXPECT_EQ(archived.problems[0],
              "movies.tc: entry 2 \"Alien\": field \"Comments\" is 75 characters, at most 74; "
              "--truncate cuts it to 74");
    // The bare XML has lines of its own.
    const ReadItemsResult bare = TakeItems(ReadTellico(xml), "movies.xml", {}, false, {});
    ASSERT_EQ(bare.problems.size(), 1u);
    EXPECT_TRUE(bare.problems[0].starts_with("movies.xml:18: field \"Comments\""))
        << bare.problems[0];
}

// The reading one element at a time gives what the tree of the whole document gives: the
// same items at the same lines, notes, tape facts and loans, and the same refusal of a
// document unsound; of the bare XML and of its archive alike.
TEST(Tellico, ReadingElementByElementGivesWhatTheTreeGives) {
    std::vector<std::string> documents{ReadFileBytes(DataDir / "tellico/videos.xml"),
                                       ReadFileBytes(DataDir / "tellico/books.xml"),
                                       TellicoXml(AwkwardRecords()),
                                       "<?xml version=\"1.0\"?>\n<html/>\n",
                                       "<tellico/>",
                                       "<tellico><collection type=\"3\"><entry><title>open"};
    std::mt19937 random(20270102);
    for (int round = 0; round < 400; ++round) documents.push_back(RandomTellico(random));
    for (const std::string& document : documents)
        for (const std::string& file : {document, TellicoArchive(document)})
            ASSERT_NO_FATAL_FAILURE(
                ExpectTheTreesReading(file, ReadTellico, ReadTellicoThroughTree));
}

} // namespace
