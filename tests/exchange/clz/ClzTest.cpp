// CLZ Movies' XML export: its movies one item each, a series one item an episode with the
// series' values, the tape's facts beside them, and what is no export of it refused.

#include "exchange/StoreItems.h"
#include "exchange/clz/ClzReader.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path DataDir = std::filesystem::path(TAPOLOG_SOURCE_DIR) / "tests/data";

TEST(Clz, ReadsMoviesAndEachEpisodeOfASeries) {
    const TextItems read = ReadClz(ReadFileBytes(DataDir / "clz/movies.xml"));
    ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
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
    EXPECT_EQ(items[2].line, 66) << "an episode's line is its own";
    std::vector<std::string> notes;
    for (const TextProblem& note : read.notes) notes.push_back(note.message);
    EXPECT_EQ(notes, (std::vector<std::string>{"field \"crew\" was not imported",
                                               "field \"plot\" was not imported",
                                               "the characters of the cast were not imported"}));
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
        EXPECT_TRUE(read.problems[0].message.starts_with(c.problem.message))
            << read.problems[0].message;
    }
}

} // namespace
