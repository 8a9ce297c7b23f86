// GCstar's collections of films: files in the shape GCstar writes them read as their items,
// the tape's facts beside them, and what is no collection of films refused.

#include "exchange/StoreItems.h"
#include "exchange/gcstar/GcstarReader.h"
#include "tests/support/Files.h"
#include "tests/support/XmlDocuments.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path DataDir = std::filesystem::path(TAPOLOG_SOURCE_DIR) / "tests/data";

std::vector<std::string> NotesOf(const TextItems& read) {
    std::vector<std::string> notes;
    for (const TextProblem& note : read.notes) notes.push_back(note.message);
    return notes;
}

TEST(Gcstar, ReadsAFilmCollectionAsGcstarWritesIt) {
    const TextItems read = ReadGcstar(ReadFileBytes(DataDir / "gcstar/films.gcs"));
    ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
    const StoredItems stored = StoreItems(std::get<ItemValues>(read.items), {});
    ASSERT_TRUE(stored.problems.empty()) << stored.problems.front().message;
    const std::vector<InventoryRecord> expected{
        TypedRecord({{Field::ShowTitle, "Blade Runner"},
                     {Field::DateYear, "1982"},
                     {Field::Starring, "Harrison Ford; Rutger Hauer"},
                     {Field::LengthMin, "117"},
                     {Field::KeyPhrases, "Science Fiction; Thriller; cult"},
                     {Field::Comments, "Off the air, ads cut"}}),
        // A named series is the show, the title its episode.
        TypedRecord({{Field::ShowTitle, "Star Trek"},
                     {Field::EpisodeTitle, "The Trouble with Tribbles"},
                     {Field::DateYear, "1967"},
                     {Field::LengthMin, "50"}}),
    };
    EXPECT_EQ(stored.records, expected);
    EXPECT_EQ(std::get<ItemValues>(read.items)[1].line, 56);
    // What holds a value is named once; GCstar's defaults ("0", "none", empty) and its own
    // book-keeping are not.
    EXPECT_EQ(NotesOf(read), (std::vector<std::string>{
                                 "field \"director\" was not imported",
                                 "field \"country\" was not imported",
                                 "field \"original\" was not imported",
                                 "field \"seen\" was not imported",
                                 "field \"rating\" was not imported",
                                 "field \"synopsis\" was not imported",
                                 "the roles of the cast were not imported",
                             }));
    ASSERT_EQ(read.tapeFacts.size(), 2u);
    EXPECT_EQ(read.tapeFacts[0].item, 0u);
    EXPECT_EQ(read.tapeFacts[0].facts.kind, "VHS");
    EXPECT_EQ(read.tapeFacts[0].facts.location, "Shelf 2");
    EXPECT_EQ(read.tapeFacts[0].facts.loanTo, "") << "borrower \"none\" is no loan";
    EXPECT_EQ(read.tapeFacts[1].item, 1u);
    EXPECT_EQ(read.tapeFacts[1].facts.kind, "S-VHS");
    EXPECT_EQ(read.tapeFacts[1].facts.loanTo, "Ann");
    EXPECT_EQ(read.tapeFacts[1].facts.loanSince, "01/12/2026");
}

// Stored as they are read, the items are stored as their values are: nothing of an item is
// left over into the next (the first of the file has a cast, key phrases and comments, the
// second none), however the text is laid out or wherever its items stand in it.
TEST(Gcstar, ItemsStoredAsTheyAreReadAreTheirValuesStored) {
    const std::string films = ReadFileBytes(DataDir / "gcstar/films.gcs");
    // Forty items, the last fifteen again the first, each after as many blanks as its place,
    // so that their "<item" stands at every offset of a block of sixteen bytes: the room made
    // for the items is counted over the text, and the records kept must never move, as the
    // duplicates are left out as they come by looking at them.
    std::string repeated = "<collection type=\"GCfilms\">\n";
    for (int i = 0; i < 40; ++i)
        repeated += std::string(static_cast<std::size_t>(i), ' ') + "<item title=\"Film " +
                    std::to_string(i % 25) + "\" time=\"" + std::to_string(90 + i % 25) + "\"/>";
    repeated += "</collection>\n";
    for (const std::string& text : {films, repeated}) {
        SCOPED_TRACE(text.substr(0, 60));
        const TextItems values = ReadGcstar(text);
        ASSERT_TRUE(values.problems.empty());
        const StoredItems expected = StoreItems(std::get<ItemValues>(values.items), {});
        ImportOptions options;
        options.room = 9999;
        options.skipDuplicates = true;
        const TextItems read = ReadGcstar(text, &options);
        ASSERT_TRUE(read.problems.empty());
        const auto& stored = std::get<StoredItems>(read.items);
        std::vector<InventoryRecord> unique;
        for (const InventoryRecord& record : expected.records)
            if (std::find(unique.begin(), unique.end(), record) == unique.end())
                unique.push_back(record);
        EXPECT_EQ(stored.records, unique);
        EXPECT_EQ(static_cast<std::size_t>(stored.skipped),
                  expected.records.size() - unique.size());
    }
}

// Before GCstar 1.2 the values were elements, and lists text separated by commas with the
// role in parentheses.
TEST(Gcstar, ReadsTheOlderFilesOfElements) {
    const std::string text = "<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\">\n <item>\n"
                             "  <title>Alien</title>\n  <date>1979</date>\n"
                             "  <actors>Sigourney Weaver (Ripley), John Hurt</actors>\n"
                             "  <genre>Horror, Science Fiction</genre>\n  <time>117</time>\n"
                             "  <format>Betamax</format>\n </item>\n</collection>\n";
    const TextItems read = ReadGcstar(text);
    ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
    const StoredItems stored = StoreItems(std::get<ItemValues>(read.items), {});
    EXPECT_EQ(stored.records, std::vector<InventoryRecord>{
                                  TypedRecord({{Field::ShowTitle, "Alien"},
                                               {Field::DateYear, "1979"},
                                               {Field::Starring, "Sigourney Weaver; John Hurt"},
                                               {Field::LengthMin, "117"},
                                               {Field::KeyPhrases, "Horror; Science Fiction"}})});
    EXPECT_EQ(NotesOf(read), std::vector<std::string>{"the roles of the cast were not imported"});
    ASSERT_EQ(read.tapeFacts.size(), 1u);
    EXPECT_EQ(read.tapeFacts[0].facts.kind, "Betamax");
}

// An element left out is named where it holds something: a text other than GCstar's
// defaults, a list, or character data.
TEST(Gcstar, NamesTheElementsLeftOutThatHoldAValue) {
    struct Case {
        const char* inside;
        bool named;
    };
    const Case cases[] = {
        {"", false},
        {"0", false},
        {"none", false},
        {"  ", false},
        {"Ridley Scott", true},
        {"<line><col>Ridley Scott</col></line>", true},
        {"<![CDATA[Ridley Scott]]>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        const TextItems read = ReadGcstar(std::string("<collection type=\"GCfilms\">\n"
                                                      "<item title=\"Alien\"><director>") +
                                          c.inside + "</director></item>\n</collection>\n");
        ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
        EXPECT_EQ(NotesOf(read), c.named ? std::vector<std::string>{"field \"director\" was not "
                                                                    "imported"}
                                         : std::vector<std::string>{});
    }
}

TEST(Gcstar, RefusesWhatIsNoCollectionOfFilms) {
    struct Case {
        std::string text;
        TextProblem problem;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<collection type=\"GCbooks\">\n <item title=\"x\"/>\n"
         "</collection>",
         {2, "a GCstar GCbooks collection; only collections of films (GCfilms) are imported"}},
        {"<?xml version=\"1.0\"?>\n\n<tellico/>", {3, "not a GCstar collection"}},
        {"<collection type=\"GCfilms\">\n<item title=\"x\">\n</collection>", {3, "not valid XML"}},
    };
    for (const Case& c : cases) {
        const TextItems read = ReadGcstar(c.text);
        ASSERT_EQ(read.problems.size(), 1u) << c.text;
        EXPECT_EQ(read.problems[0].line, c.problem.line) << c.text;
        EXPECT_TRUE(read.problems[0].message.starts_with(c.problem.message))
            << read.problems[0].message;
    }
}

// A random GCstar document: items of attributes or of elements, lists of lines, and what XML
// may hold between and inside them (the declaration, a DOCTYPE with an internal subset,
// comments, processing instructions, CDATA, entities and character references, '>' and the
// other quote in a value, self-closing items, end tags with blanks); now and then spoilt.
std::string RandomGcstar(std::mt19937& random) {
    RandomChoices pick(random);
    const auto between = [&] {
        return pick.Pick("", "\n", "  ", "<!-- a -- b > -->", "<?gc x > y?>", "\n<!---->\n ");
    };
    const auto text = [&] {
        return pick.Pick("Mars", "", " ", "0", "none", "Caf\xC3\xA9 &amp; Crime", "a<!-- no -->b",
                         "<![CDATA[<raw> & ]]>", "&#x263A; &lt;x&gt;", "\n  two lines\n",
                         "Ann (Ripley), Bo", "2026-12-01", "a<?pi?>b");
    };
    const auto name = [&] {
        return pick.Pick("title", "serie", "date", "time", "actors", "genre", "tags", "comment",
                         "format", "place", "borrower", "lendDate", "director", "id", "seen");
    };
    const auto attribute = [&] {
        const std::string quote = pick.Pick("\"", "'");
        const std::string other = quote == "\"" ? "'" : "\"";
        std::string written(" ");
        written += name();
        written += pick.Pick("=", " = ", "=\n") + quote;
        written += pick.Pick("Mars", "", "0", "none", "a > b", "it" + other + "s",
                             "Caf&amp;e &#65;", "01/02/1999", "Ann, Bo (Cy)", "two\nlines");
        return written + quote;
    };
    const auto list = [&](const std::string& of) {
        std::string xml = "<" + of + ">" + between();
        for (int l = pick.UpTo(3); l > 0; --l) {
            xml += "<line>";
            for (int c = pick.UpTo(2); c > 0; --c) xml += "<col>" + text() + "</col>";
            xml += "</line>" + between();
        }
        return xml + "</" + of + ">";
    };
    std::string xml =
        pick.Pick("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "", "<?xml version='1.0'?>\n",
                  "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n", "<!-- made -->\n");
    xml += pick.Pick("",
                     "<!DOCTYPE collection [\n <!ELEMENT item ANY>\n <!-- ] > -->\n"
                     " <!ATTLIST item title CDATA \"x>y\">\n]>\n",
                     "<!DOCTYPE collection SYSTEM \"gc'>.dtd\">\n");
    xml += between() + "<collection type=\"" + pick.Pick("GCfilms", "GCfilms", "GCbooks", "") +
           "\"" + pick.Pick("", " items=\"3\"") + ">\n";
    if (pick.Chance(30)) xml += " <information><maxId>3</maxId></information>\n";
    for (int i = pick.UpTo(5); i > 0; --i) {
        xml += between() + " <item";
        for (int a = pick.UpTo(4); a > 0; --a) xml += attribute();
        if (pick.Chance(15)) {
            xml += pick.Pick("/>", " />");
        } else {
            xml += '>';
            xml += between();
            for (int c = pick.UpTo(5); c > 0; --c) {
                const std::string child = name();
                xml +=
                    pick.Chance(30) ? list(child) : "<" + child + ">" + text() + "</" + child + ">";
                xml += between();
            }
            xml += "</item" + pick.Pick("", " ", "\n") + ">\n";
        }
    }
    xml += "</collection" + pick.Pick("", " ") + ">" + pick.Pick("\n", "", "\n<!-- end -->\n");
    // Now and then a document cut short, spoilt, or with more after its root.
    xml = Spoilt(pick, std::move(xml));
    if (pick.Chance(3)) xml += pick.Pick("junk", "<second/>", "<![CDATA[x]]>");
    return xml;
}

// The reading one item at a time gives what the tree of the whole document gives: the same
// items at the same lines, notes, tape facts, and the same refusal of a document unsound.
TEST(Gcstar, ReadingItemByItemGivesWhatTheTreeGives) {
    std::vector<std::string> documents{
        ReadFileBytes(DataDir / "gcstar/films.gcs"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<collection type=\"GCfilms\">\n<item title=\"Caf\xE9\xE9\xE9\"/><item\n"
        "title=\"\xE9\"/>\n</collection>\n",
        "<collection type=\"GCfilms\"><item title=\"x\">"
        "<!DOCTYPE x></item></collection>"};
    std::mt19937 random(20270102);
    for (int round = 0; round < 600; ++round) documents.push_back(RandomGcstar(random));
    for (const std::string& document : documents)
        ASSERT_NO_FATAL_FAILURE(ExpectTheTreesReading(document, ReadGcstar, ReadGcstarThroughTree));
}

} // namespace
