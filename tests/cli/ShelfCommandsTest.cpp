// tapes, duplicates and stats through the built program: what each writes for a small
// shelf, in every format, and how each says there is nothing to find or a wrong argument.

#include "platform/Cp437.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Checks the listing commands against fixed expectations: exit status, standard output and
// standard error. Item turns readable values into a record, Shelf lines up eight of them, and
// RunOn writes records as the data file of a fresh directory, runs one command there and hands
// back its outcome. No run sees what another left, so the order of the calls does not matter. The
// expected tables, groups and sums follow from the values and the order in Shelf, so a change to
// one of its items means working them out again. Status 1 stands for nothing found, 2 for a wrong
// argument.
InventoryRecord Item(const std::string& show, const std::string& episode, const std::string& label,
                     const std::string& counter, const std::string& length,
                     const std::string& date = "1990") {
    return MakeRecord({{Field::ShowTitle, Utf8ToCp437(show)},
                       {Field::EpisodeTitle, Utf8ToCp437(episode)},
                       {Field::DateYear, date},
                       {Field::TapeLabel, label},
                       {Field::TapeCounter, counter},
                       {Field::LengthMin, length}});
}

// Labels T-1, T-2, T-10 (one of them twice as " T-2"), a blank label and "n/a", lengths
// that are no number, a tape recorded past its length.
std::vector<InventoryRecord> Shelf() {
    // Duplicates counts items from 1 in this order, so one inserted in the middle renumbers its
    // expected rows. The minutes add up to 50 on T-1 (and one item of unknown length), 45 + 90 =
    // 135 on T-2, 60 + 100 = 160 on T-10 and 94 + 20 = 114 without a label, together 459.
    return {
        Item("Harbour Lights", "The Long Night", "T-10", "0000", "60", "1986"),
        Item("Northern Skies", "Comets", "T-2", "0300", "45", "1991"),
        Item("Brass Key", "n/a", "", "0410", "94", "1952"),
        Item("Café Society", "n/a", "T-1", "n/a", "n/a", "1939"),
        Item("harbour  lights", "the long night", " T-2", "1200", "90", "14 Oct 1986"),
        Item("Garden", "Spring", "n/a", "5", "20", "n/a"),
        Item("CAFE SOCIETY", "", "T-1", "0040", "50", "(c) 1939"),
        Item("Castle", "Chapter 3", "T-10", "2000", "100", "1984"),
    };
}

struct Outcome {
    int status;
    std::string out, err;
};

// The directory is made for this one call and goes with it, which is why the outcome holds the
// output as strings. Arguments and environment reach a shell as they stand, so patterns with * or
// ? carry their own single quotes to keep the shell from matching them against file names.
Outcome RunOn(const std::vector<InventoryRecord>& records, const std::string& arguments,
              const std::string& environment = "") {
    TempDir dir;
    // Without records the data file is left out altogether rather than written empty, so a call
    // with {} shows what a command does in a directory that has none.
    if (!records.empty()) WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(records));
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments, "", "", environment);
    return {outcome.status, outcome.out, outcome.err};
}

// Natural order puts T-10 after T-2, where comparing character by character would put it right
// after T-1; the items without a usable label come last. Free is the length less the minutes, and
// a negative result is told as over: 120 - 135 gives 15 over.
TEST(TapesCommand, OneRowPerTapeInNaturalOrderWithItsLength) {
    // With no rule for it a tape counts as 120 minutes. In the second case 'T-1?' takes T-10 but
    // not T-1, since ? needs a character, while in the last case * also matches nothing, so T-1
    // and T-10 both get 200. In the third, the bare 30 after 'T-*=100' changes no row: T-1 still
    // has 100 - 50 = 50 free. CSV has no total row.
    const struct {
        const char* arguments;
        const char* environment;
        const char* expected;
    } cases[] = {
        {"tapes", "",
         "Tape        Items  Minutes  No length  Last counter  Length  Free\n"
         "T-1             2       50          1  0040             120  70\n"
         "T-2             2      135          0  1200             120  15 over\n"
         "T-10            2      160          0  2000             120  40 over\n"
         "(no label)      2      114          0  0410\n"
         "Total           8      459          1\n"},
        {"tapes --length 150 --length 'T-1?=240' --length 'T-?=60'", "",
         "Tape        Items  Minutes  No length  Last counter  Length  Free\n"
         "T-1             2       50          1  0040              60  10\n"
         "T-2             2      135          0  1200              60  75 over\n"
         "T-10            2      160          0  2000             240  80\n"
         "(no label)      2      114          0  0410\n"
         "Total           8      459          1\n"},
        // The variable first, the options after it: the later rule wins.
        {"tapes --length 'T-2=180'", "TAPOLOG_TAPE_LENGTH='T-*=100,,30'",
         "Tape        Items  Minutes  No length  Last counter  Length  Free\n"
         "T-1             2       50          1  0040             100  50\n"
         "T-2             2      135          0  1200             180  45\n"
         "T-10            2      160          0  2000             100  60 over\n"
         "(no label)      2      114          0  0410\n"
         "Total           8      459          1\n"},
        {"tapes --format csv --length 'T-1*=200'", "",
         "Tape,Items,Minutes,No length,Last counter,Last show,Length,Free,Over,Kind,Location,"
         "Condition,Lent to,Due,Overdue,Wind to\r\n"
         "T-1,2,50,1,0040,CAFE SOCIETY,200,150,0,,,,,,,\r\n"
         "T-2,2,135,0,1200,harbour  lights,120,0,15,,,,,,,\r\n"
         "T-10,2,160,0,2000,Castle,200,40,0,,,,,,,\r\n"
         ",2,114,0,0410,Brass Key,,,,,,,,,,\r\n"},
    };
    for (const auto& c : cases) {
        const std::string environment =
            std::string(c.environment).empty() ? "" : std::string(c.environment) + " ";
        const Outcome outcome = RunOn(Shelf(), c.arguments, environment);
        EXPECT_EQ(outcome.status, 0) << c.arguments << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.expected) << c.arguments;
    }
}

TEST(TapesCommand, JsonHasEveryTapeAndTheTotals) {
    const Outcome outcome = RunOn(Shelf(), "tapes --format json");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json document = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(document["tapes"].size(), 4u);
    EXPECT_EQ(document["tapes"][1]["label"], "T-2");
    // T-2 holds 135 minutes on a length of 120. JSON splits that into two figures, neither below
    // zero: over is 15 and free is 0, not -15.
    EXPECT_EQ(document["tapes"][1]["over"], 15);
    EXPECT_EQ(document["tapes"][1]["free"], 0);
    EXPECT_EQ(document["tapes"][0]["last_show"], "CAFE SOCIETY");
    // The group without a label comes last here as in the text. Its label and length are null
    // rather than an empty string and 0, so a reader can tell that it is no tape.
    EXPECT_TRUE(document["tapes"][3]["label"].is_null());
    EXPECT_TRUE(document["tapes"][3]["length"].is_null());
    EXPECT_EQ(document["total"],
              nlohmann::json({{"items", 8}, {"minutes", 459}, {"no_length", 1}}));
}

// Ten-character labels, five-digit counters and three-digit lengths push the columns wide. The 40
// items share 26 labels, so A to N hold two items and 1998 minutes, the others one item and 999;
// with a length of 9999 every tape has room and both tables list them all.
TEST(TapesCommand, TextFitsEightyColumnsWhateverTheLabelsAndFigures) {
    std::vector<InventoryRecord> records;
    for (int i = 0; i < 40; ++i)
        records.push_back(
            MakeRecord({{Field::ShowTitle, std::string(50, '\xDB')},
                        {Field::TapeLabel, std::string(9, '\xC9') + char('A' + i % 26)},
                        {Field::TapeCounter, "99999"},
                        {Field::LengthMin, "999"}}));
    for (const char* arguments : {"tapes --length 9999", "tapes --length 9999 --room 1"}) {
        const Outcome outcome = RunOn(records, arguments);
        ASSERT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
        std::size_t start = 0;
        for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = outcome.out.substr(start, end - start);
            // Code page 437 spends one byte on a character, so the size of the converted line is
            // its width in columns. The UTF-8 line would count three bytes for a single
            // box-drawing letter.
            EXPECT_LE(Utf8ToCp437(line).size(), 80u) << arguments << ": " << line;
        }
        // The width must not be won by cutting labels: the whole label, its last letter included,
        // still stands before the padding.
        EXPECT_NE(outcome.out.find("╔╔╔╔╔╔╔╔╔A   "), std::string::npos) << outcome.out;
    }
}

// Best fit means the least free time that is still enough. With T-2 at 150 and the rest at 200,
// T-2 has 15 left and T-10 has 40, so T-2 leads. Asking for 66 at length 200 finds nothing, since
// T-2 has 200 - 135 = 65. Text then prints nothing, but CSV keeps its header.
TEST(TapesCommand, RoomIsTheBestFitFirstOrStatusOne) {
    const struct {
        const char* arguments;
        int status;
        const char* expected;
    } cases[] = {
        {"tapes --room 10 --length 'T-2=150'", 0,
         "Tape         Free  After counter  Recording there\n"
         "T-2            15  1200           harbour  lights\n"},
        {"tapes --room 10 --length 200 --length 'T-2=150'", 0,
         "Tape         Free  After counter  Recording there\n"
         "T-2            15  1200           harbour  lights\n"
         "T-10           40  2000           Castle\n"},
        {"tapes --room 66 --length 200", 1, ""},
        {"tapes --room 10 --format csv", 1,
         "Tape,Items,Minutes,No length,Last counter,Last show,Length,Free,Over,Kind,Location,"
         "Condition,Lent to,Due,Overdue,Wind to\r\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunOn(Shelf(), c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.expected) << c.arguments;
        // Standard error has a message exactly when nothing was found, so a successful listing
        // stays quiet and an empty one is explained.
        EXPECT_EQ(outcome.err.empty(), c.status == 0) << c.arguments << ": " << outcome.err;
    }
    // T-1 has room enough but an item of unknown length; the unlabelled items are no tape.
    const Outcome json = RunOn(Shelf(), "tapes --room 1 --length 500 --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json tapes = nlohmann::json::parse(json.out)["tapes"];
    // At 500 minutes T-10 has 500 - 160 = 340 free and T-2 has 365, which gives this order. T-1
    // would have 450 by its known minutes and is left out all the same.
    ASSERT_EQ(tapes.size(), 2u);
    EXPECT_EQ(tapes[0]["label"], "T-10");
    EXPECT_EQ(tapes[1]["label"], "T-2");
    EXPECT_EQ(tapes[0]["free"], 340);
}

// A usage error is status 2 with nothing on standard output, so a script reading the output gets
// no half answer. The message has to contain the text in named: the offending value, the option,
// or the variable when the wrong rule came from the environment.
TEST(ShelfCommands, WrongArgumentsAreUsageErrorsNamingThem) {
    const struct {
        const char* arguments;
        const char* environment;
        const char* named;
    } cases[] = {
        {"tapes --length 0", "", "'0'"},
        {"tapes --length 'T-*='", "", "''"},
        {"tapes --length '=90'", "", "no label pattern"},
        {"tapes --length 'Ж*=90'", "", "code page 437"},
        {"tapes", "TAPOLOG_TAPE_LENGTH=T-1=abc ", "TAPOLOG_TAPE_LENGTH"},
        {"tapes --room 0", "", "--room"},
        {"tapes --room many", "", "--room"},
        {"tapes --format xml", "", "--format"},
        {"duplicates --by show,title", "", "'title'"},
        {"duplicates --by ''", "", "''"},
        {"stats --format csv", "", "--format"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunOn(Shelf(), c.arguments, c.environment);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.out, "") << c.arguments;
        EXPECT_NE(outcome.err.find(c.named), std::string::npos)
            << c.arguments << ": " << outcome.err;
    }
}

// Groups of equal size follow their first item: by label, T-10 (item 1) comes before T-2 (item 2)
// and T-1 (item 4). Items 3 and 6 have no usable label and form no group. An unknown episode still
// matches another unknown one when the show is the same, so "n/a", "" and "N/A" fall together. The
// columns follow the order given to --by, and a heading takes the wording of the group's first
// item.
TEST(DuplicatesCommand, GroupsFoldCaseAccentsAndBlanksLargestFirst) {
    std::vector<InventoryRecord> records = Shelf();
    records.push_back(Item("Café   society", "N/A", "T-7", "0100", "30"));
    const struct {
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"duplicates", "Café Society / n/a: 3 items\n"
                       "  item 4, tape T-1, counter n/a\n"
                       "  item 7, tape T-1, counter 0040\n"
                       "  item 9, tape T-7, counter 0100\n"
                       "\n"
                       "Harbour Lights / The Long Night: 2 items\n"
                       "  item 1, tape T-10, counter 0000\n"
                       "  item 5, tape T-2, counter 1200\n"},
        {"duplicates --by label --format csv",
         "Group,Item,Tape Label/#,Tape Counter\r\n"
         "1,1,T-10,0000\r\n1,8,T-10,2000\r\n2,2,T-2,0300\r\n2,5,T-2,1200\r\n"
         "3,4,T-1,n/a\r\n3,7,T-1,0040\r\n"},
        {"duplicates --by episode,show --format csv",
         "Group,Item,Episode Title,Show Title,Tape Label/#,Tape Counter\r\n"
         "1,4,n/a,Café Society,T-1,n/a\r\n"
         "1,7,,CAFE SOCIETY,T-1,0040\r\n"
         "1,9,N/A,Café   society,T-7,0100\r\n"
         "2,1,The Long Night,Harbour Lights,T-10,0000\r\n"
         "2,5,the long night,harbour  lights,T-2,1200\r\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunOn(records, c.arguments);
        EXPECT_EQ(outcome.status, 0) << c.arguments << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.expected) << c.arguments;
    }
    const Outcome json = RunOn(records, "duplicates --by show --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json groups = nlohmann::json::parse(json.out);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]["count"], 3);
    EXPECT_EQ(groups[0]["items"][2]["item"], 9);
    EXPECT_EQ(groups[0]["items"][2]["Show Title"], "Café   society");
    // This is item 5, whose label was given as " T-2": it is shown without the leading blank.
    EXPECT_EQ(groups[1]["items"][1]["Tape Label/#"], "T-2");

    for (const char* none : {"duplicates --by counter", "duplicates --format json"}) {
        // The first two items differ in show, episode, label and counter, so neither key finds a
        // pair. Finding none is status 1 with a message, in JSON too.
        const Outcome outcome = RunOn({Shelf()[0], Shelf()[1]}, none);
        EXPECT_EQ(outcome.status, 1) << none;
        EXPECT_NE(outcome.err.find("no duplicates"), std::string::npos) << none;
    }
}

TEST(StatsCommand, KnownSumsAsTextAndJson) {
    const Outcome text = RunOn(Shelf(), "stats");
    ASSERT_EQ(text.status, 0) << text.err;
    // 459 minutes are 7 h 39 min. The decade comes from a year found inside the date, so "(c)
    // 1939" and "14 Oct 1986" count, and 2 + 1 + 3 + 1 + 1 accounts for the eight items. Blank and
    // "n/a" both count as left out; Show Title is not listed because no item lacks it.
    EXPECT_EQ(text.out, "Items                 8 of 9,999\n"
                        "Tapes                 3\n"
                        "Recorded              7 h 39 min\n"
                        "Free on the tapes     1 h 10 min\n"
                        "Without a length      1 item\n"
                        "Items per decade\n"
                        "  1930s               2\n"
                        "  1950s               1\n"
                        "  1980s               3\n"
                        "  1990s               1\n"
                        "  no year             1\n"
                        "Left blank or n/a\n"
                        "  Starring            8 items\n"
                        "  Key Phrases         8 items\n"
                        "  Comments            8 items\n"
                        "  Episode Title       3 items\n"
                        "  Tape Label/#        2 items\n"
                        "  (c) Date/Year       1 item\n"
                        "  Tape Counter        1 item\n"
                        "  Length (min)        1 item\n");
    const Outcome json = RunOn(Shelf(), "stats --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["items"], 8);
    EXPECT_EQ(document["most_items"], 9999);
    EXPECT_EQ(document["minutes"], 459);
    EXPECT_EQ(document["free"], 70) << "T-1's 70 of 120; T-2 and T-10 are full";
    EXPECT_EQ(document["blank_tapes"], 0);
    // Decades without items are skipped: 1930 and 1950 come first, so 1980 is at index 2.
    EXPECT_EQ(document["decades"][2], nlohmann::json({{"decade", 1980}, {"items", 3}}));
    EXPECT_EQ(document["left_unknown"][0], nlohmann::json({{"field", "Starring"}, {"items", 8}}));

    // Here there is no data file at all. Stats still answers, with zero items and status 0, where
    // the searching commands report status 1 for an empty result.
    const Outcome empty = RunOn({}, "stats --format json");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(nlohmann::json::parse(empty.out)["items"], 0);
}

} // namespace
