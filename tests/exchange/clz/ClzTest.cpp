// CLZ Movies' XML export: its movies one item each, a series one item an episode with the
// series' values, the tape's facts beside them, and what is no export of it refused.

#include "exchange/StoreItems.h"
#include "exchange/clz/ClzReader.h"
#include "tests/support/Files.h"
#include "tests/support/XmlDocuments.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path DataDir = std::filesystem::path(TAPOLOG_SOURCE_DIR) / "tests/data";

TEST(Clz, ReadsMoviesAndEachEpisodeOfASeries) {
    const TextItems read = ReadClz(ReadFileBytes(DataDir / "clz/movies.xml"));
    ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
    // Read without import options, the items come back as ItemValues, and std::get throws if the
    // variant holds anything else. StoreItems then makes the records that are compared below.
    const StoredItems stored = StoreItems(std::get<ItemValues>(read.items), {});
    ASSERT_TRUE(stored.problems.empty()) << stored.problems.front().message;
    const std::vector<InventoryRecord> expected{
        TypedRecord({{Field::ShowTitle, "Alien"},
                     {Field::DateYear, "1979"},
                     {Field::Starring, "Sigourney Weaver; John Hurt"},
                     {Field::LengthMin, "117"},
                     {Field::KeyPhrases, "Horror; Science Fiction; recorded 1994"},
                     {Field::Comments, "Tracking wobbles at the start"}}),
        // Each episode has the series' values where it gives none of its own.
        TypedRecord({{Field::ShowTitle, "Twin Peaks"},
                     {Field::EpisodeTitle, "Pilot"},
                     {Field::DateYear, "1990"},
                     {Field::Starring, "Kyle MacLachlan"},
                     {Field::LengthMin, "94"}}),
        TypedRecord({{Field::ShowTitle, "Twin Peaks"},
                     {Field::EpisodeTitle, "Traces to Nowhere"},
                     {Field::DateYear, "1990"},
                     {Field::Starring, "Sheryl Lee"},
                     {Field::LengthMin, "47"}}),
    };
    EXPECT_EQ(stored.records, expected);
    const ItemValues& items = std::get<ItemValues>(read.items);
    EXPECT_EQ(items[0].line, 8);
    // Item 0 is the movie and items 1 and 2 are the two episodes, so index 2 is the second
    // episode.
    EXPECT_EQ(items[2].line, 66) << "an episode's line is its own";
    std::vector<std::string> notes;
    for (const TextProblem& note : read.notes) notes.push_back(note.message);
    // The order counts as well as the wording, and a field left out of several movies must be
    // named just once.
    EXPECT_EQ(notes, (std::vector<std::string>{"field \"crew\" was not imported",
                                               "field \"plot\" was not imported",
                                               "the characters of the cast were not imported"}));
    // This has to stop the test when it fails, as the lines below index up to 2. Each episode has
    // tape facts of its own, tied to its item by the index in item.
    ASSERT_EQ(read.tapeFacts.size(), 3u);
    EXPECT_EQ(read.tapeFacts[0].facts.kind, "VHS");
    EXPECT_EQ(read.tapeFacts[0].facts.location, "Attic box 3");
    EXPECT_EQ(read.tapeFacts[2].item, 2u);
    EXPECT_EQ(read.tapeFacts[2].facts.kind, "S-VHS");
}

TEST(Clz, RefusesWhatIsNoExportOfIt) {
    struct Case {
        std::string text;
        TextProblem problem;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<musicinfo/>", {2, "not CLZ Movies' export"}},
        {"<movieinfo>\n<movielist>\n<movie>\n</movieinfo>", {4, "not valid XML"}},
    };
    for (const Case& c : cases) {
        const TextItems read = ReadClz(c.text);
        ASSERT_EQ(read.problems.size(), 1u) << c.text;
        EXPECT_EQ(read.problems[0].line, c.problem.line) << c.text;
        // Only the beginning is compared, which leaves the reader free to add detail after it.
        EXPECT_TRUE(read.problems[0].message.starts_with(c.problem.message))
            << read.problems[0].message;
    }
}

// A random export: movies and series of episodes on discs, their values plain or as
// <displayname>, and what XML may hold between and inside them; now and then spoilt.
std::string RandomClz(std::mt19937& random) {
    RandomChoices pick(random);
    // A '>' inside a comment or a processing instruction ends no tag, and <!----> is a whole
    // comment with nothing in it, so a scan for the closing dashes must start after the opening
    // ones.
    const auto between = [&] {
        return pick.Pick("", "\n", "\n   ", "<!-- a -- b > -->", "<?clz x > y?>", "\n<!---->\n");
    };
    // Among these are values that are empty or blank, an entity, a character reference, and a
    // CDATA section whose content looks like a tag but is text.
    const auto text = [&] {
        return pick.Pick("Alien", "", " ", "Caf\xC3\xA9 &amp; Crime", "<![CDATA[<raw>]]>", "1979",
                         "&#x263A;", "\n two lines\n");
    };
    const auto value = [&](const std::string& name) {
        return pick.Chance(50)
                   ? "<" + name + ">" + text() + "</" + name + ">"
                   : "<" + name + "><displayname>" + text() + "</displayname></" + name + ">";
    };
    const auto cast = [&] {
        std::string xml = "<cast>";
        for (int s = pick.UpTo(2); s > 0; --s)
            xml += "<star>" + value("person") + between() +
                   (pick.Chance(40) ? "<character>" + text() + "</character>" : "") + "</star>";
        return xml + "</cast>";
    };
    // Movies and episodes draw from the same fields, so an episode may repeat, replace or lack
    // what its movie gives.
    const auto fields = [&] {
        std::string xml;
        for (int f = pick.UpTo(5); f > 0; --f) {
            // Names are drawn with repetition, so one movie may have two titles or both runtime
            // elements, and the two readings must settle on the same one.
            const std::string name = pick.Pick("title", "year", "runtime", "runtimeminutes",
                                               "format", "location", "notes", "plot", "id", "crew");
            xml +=
                (name == "crew" ? "<crew>" + value("role") + "</crew>" : value(name)) + between();
        }
        if (pick.Chance(30)) xml += cast();
        if (pick.Chance(30)) xml += "<genres>" + value("genre") + value("genre") + "</genres>";
        return xml;
    };
    // The encoding changes what the bytes mean: the \xC3\xA9 that text() may give is one letter in
    // UTF-8 but two in ISO-8859-1.
    std::string xml = pick.Pick("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "",
                                "<?xml version='1.0' encoding='ISO-8859-1'?>\n");
    xml += "<movieinfo>\n" + between() +
           pick.Pick("", "<navigation><startrecord>1</startrecord>"
                         "</navigation>\n");
    // Four documents in five have a single list; the others draw their number, so that neither
    // reading may count on exactly one.
    for (int list = pick.Chance(80) ? 1 : pick.UpTo(2); list > 0; --list) {
        xml += "<movielist>\n";
        for (int m = pick.UpTo(4); m > 0; --m) {
            // The '>' in the quoted attribute value does not end the start tag.
            xml += between() + "<movie" + pick.Pick("", " index='1 > 0'") + ">\n" + fields();
            // The discs follow the movie's own fields, so the series' values have gone by before
            // its first episode begins.
            if (pick.Chance(30)) {
                xml += "<discs>";
                for (int d = pick.UpTo(2); d > 0; --d) {
                    // The disc's title has the same element name as a movie's and an episode's; a
                    // reading that went by name and not by depth could take "Tape" for one of
                    // theirs.
                    xml += "<disc><title>Tape</title>\n<episodes>" + between();
                    for (int e = pick.UpTo(3); e > 0; --e)
                        xml += "<episode>\n" + fields() + "</episode>\n" + between();
                    xml += "</episodes></disc>\n";
                }
                xml += "</discs>\n";
            }
            // XML allows blanks before the '>' of an end tag, though not after its "</".
            xml += "</movie" + pick.Pick("", " ") + ">\n";
        }
        xml += "</movielist>\n";
    }
    // Comments, processing instructions and blanks are all that XML allows after the root, and
    // between() gives nothing else.
    xml += "</movieinfo>\n" + between();
    xml = Spoilt(pick, std::move(xml));
    return xml;
}

// The reading one movie at a time gives what the tree of the whole document gives: the same
// items, each episode at its own line, notes, tape facts, and the same refusals.
TEST(Clz, ReadingMovieByMovieGivesWhatTheTreeGives) {
    // These two are compared whatever the draws bring: a file that reads well and one refused for
    // its root.
    std::vector<std::string> documents{ReadFileBytes(DataDir / "clz/movies.xml"),
                                       "<?xml version=\"1.0\"?>\n<musicinfo/>"};
    // The seed is fixed, so a document that fails comes up again on the next run of the same
    // build.
    std::mt19937 random(20270102);
    for (int round = 0; round < 400; ++round) documents.push_back(RandomClz(random));
    // A fatal failure inside a called function returns from that function only; the macro around
    // the call ends this test too, at the first document that differs.
    for (const std::string& document : documents)
        ASSERT_NO_FATAL_FAILURE(ExpectTheTreesReading(document, ReadClz, ReadClzThroughTree));
}

// In ISO 8859-1 an episode's line is counted in the file's own bytes, each letter beyond
// ASCII one byte however many it takes once read, by both readings.
TEST(Clz, AnEpisodesLineIsTheFilesInIso8859) {
    // Twelve bytes here become twenty-four in UTF-8, so any place after the title lies twelve
    // bytes further on in the converted text than in the file.
    const std::string accents(12, '\xE9');
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<movieinfo>\n"
                             "<movielist><movie><title>" +
                             accents +
                             "</title>\n"
                             "<discs><disc><episodes>\n\n<episode\n><title>Deux</title>"
                             "</episode></episodes></disc></discs></movie></movielist>"
                             "</movieinfo>\n";
    for (const auto read : {&ReadClz, &ReadClzThroughTree}) {
        // A call through a function pointer has no default arguments, so the missing options are
        // passed as nullptr.
        const TextItems items = read(text, nullptr);
        ASSERT_TRUE(items.problems.empty()) << items.problems.front().message;
        // The movie with an episode gives no item of its own, only the episode's.
        ASSERT_EQ(std::get<ItemValues>(items.items).size(), 1u);
        EXPECT_EQ(std::get<ItemValues>(items.items)[0].line, 6);
    }
}

} // namespace
