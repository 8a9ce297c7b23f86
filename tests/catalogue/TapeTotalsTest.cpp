// The tapes of the shelf: labels in natural order, glob lengths, minutes free or over, the
// items without a label, and which tapes have room.

#include "catalogue/Glob.h"
#include "catalogue/NaturalOrder.h"
#include "catalogue/TapeTotals.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The list holds distinct labels in the order wanted, with ties settled by rank: "T-01", "T-1" and
// "t-1" agree in number and in letters, so their bytes decide, '0' before '1' and 'T' before 't'.
// The last two numbers exceed what 64 bits can hold, so a comparison that first turned digits into
// a machine integer would fail here.
TEST(NaturalOrder, NumbersByValueLettersWithoutCaseThenBytes) {
    const std::vector<std::string> ordered = {"",
                                              "A",
                                              "T-01",
                                              "T-1",
                                              "t-1",
                                              "T-2",
                                              "T-9",
                                              "T-10",
                                              "T-10a",
                                              "T-100",
                                              "TAPE 9",
                                              "TAPE 10",
                                              "Tape 99999999999999999999",
                                              "Tape 100000000000000000000"};
    std::vector<std::string> shuffled = ordered;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing alone would hand the sort a plain descending list; the rotation makes it start at
    // "T-10a" and wrap round.
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(), [](const std::string& a, const std::string& b) {
        return CompareNaturally(a, b) < 0;
    });
    EXPECT_EQ(shuffled, ordered);
    // The pairs include a label with itself, which passes only when the result is 0. Since the two
    // results must be exact negatives, a comparison returning the right signs with different sizes
    // would fail too.
    for (const std::string& a : ordered)
        for (const std::string& b : ordered)
            EXPECT_EQ(CompareNaturally(a, b), -CompareNaturally(b, a)) << a << " / " << b;
}

// Each capital is its small letter until the texts differ elsewhere: "Zb" after "za",
// though Z comes before z by its byte. The bytes just past the letters ([ and `, @ and {)
// are no letters.
TEST(NaturalOrder, EveryLetterFromAToZIsComparedWithoutCase) {
    for (char capital = 'A'; capital <= 'Z'; ++capital) {
        const std::string big(1, capital), small(1, static_cast<char>(capital + 32));
        SCOPED_TRACE(big);
        // Taken by bytes alone, 'Z' (90) would put "Zb" before "za"; with the case set aside the
        // first letters tie and 'b' against 'a' decides.
        EXPECT_GT(CompareNaturally(big + "b", small + "a"), 0);
        EXPECT_LT(CompareNaturally(small + "a", big + "b"), 0);
        EXPECT_LT(CompareNaturally(big, small), 0) << "then by their bytes";
    }
    // '@' and '`' lie 32 apart, as a capital and its small letter do. Folding by that distance
    // without checking the range would make them tie and let 'b' against 'a' reverse the result;
    // the same goes for '[' and '{'.
    EXPECT_LT(CompareNaturally("@b", "`a"), 0);
    EXPECT_LT(CompareNaturally("[b", "{a"), 0);
}

// The less obvious rows: a ']' placed first in a set is a member of it, a '[' that is never closed
// stands for itself, and "\\*" in the source is a backslash and a star, which matches a literal
// star. "xaybzcd" fails because the 'd' is left over after the last 'c'.
TEST(Glob, MatchesTheWholeLabelAsTheShellWould) {
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"T-*", "T-10", true},        {"T-*", "XT-10", false},       {"*", "", true},
        {"T-?", "T-1", true},         {"T-?", "T-10", false},        {"*-1*", "VHS-12", true},
        {"[A-C]*", "B 2", true},      {"[A-C]*", "D 2", false},      {"[!A-C]*", "D 2", true},
        {"[^A]", "A", false},         {"[]x]", "]", true},           {"[a", "[a", true},
        {"\\*", "*", true},           {"\\*", "x", false},           {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybzcd", false}, {"DRAMA *", "DRAMA 04", true}, {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobMatches(c.pattern, c.text), c.matches) << c.pattern << " on " << c.text;
}

TEST(TapeLengths, SettingsAreMinutesOrPatternAndMinutesTheLastMatchWinning) {
    TapeLengths lengths;
    std::string problem;
    EXPECT_EQ(lengths.LengthOf("T-1"), 120) << "a T-120 unless told";
    // The settings pile up in one object, so their order matters: "T-12" fits both "T-*" and
    // "T-1?" and takes 300 from the later one. The bare 180 serves labels that no pattern fits,
    // such as "VHS 1", though it was given first.
    for (const char* setting : {"180", "T-*=240", "T-1?=300", "a=b=60"})
        EXPECT_TRUE(AddTapeLength(lengths, setting, problem)) << setting << ": " << problem;
    EXPECT_EQ(lengths.LengthOf("VHS 1"), 180);
    EXPECT_EQ(lengths.LengthOf("T-2"), 240);
    EXPECT_EQ(lengths.LengthOf("T-12"), 300) << "the later rule wins";
    EXPECT_EQ(lengths.LengthOf("a=b"), 60) << "the last '=' ends the pattern";

    for (const char* wrong : {"", "0", "10000", "-5", "1.5", " 90", "T-*=", "=90", "T-*=n/a"}) {
        // A new object for each bad setting, so that the 120 and the empty rules below show that
        // this setting left nothing behind.
        TapeLengths untouched;
        // Cleared each time, or the message of the previous bad setting would satisfy the check
        // for a message.
        problem.clear();
        EXPECT_FALSE(AddTapeLength(untouched, wrong, problem)) << wrong;
        EXPECT_FALSE(problem.empty()) << wrong;
        EXPECT_EQ(untouched.LengthOf("T-1"), 120) << wrong;
        EXPECT_TRUE(untouched.rules.empty()) << wrong;
    }
}

// A pattern that fits is preferred to a bare number, even one from the command line. With
// "LP*=240" from the environment and 90 from the command line, LP 1 is therefore not 90; and as
// the shelf outranks the environment, it is 200 and not 240. T-1 fits no pattern there and takes
// the 90.
TEST(TapeLengths, TheShelfsLengthComesAfterTheRunsAndBeforeTheDefaults) {
    // T-1 and LP 1 are sized by the shelf; the settings come from the environment (false)
    // or the command line (true), in that order.
    const struct {
        std::vector<std::pair<const char*, bool>> settings;
        int t1, lp1, t2;
    } cases[] = {
        {{}, 300, 200, 120},
        {{{"90", false}}, 300, 200, 90},
        {{{"T-*=240", false}}, 300, 200, 240},
        {{{"90", true}}, 90, 90, 90},
        {{{"T-*=240", true}}, 240, 200, 240},
        {{{"LP*=240", false}, {"90", true}}, 90, 200, 90},
        {{{"T-1=150", false}, {"T-*=60", true}}, 60, 200, 60},
    };
    for (const auto& c : cases) {
        TapeLengths lengths;
        lengths.kept = {{"T-1", 300}, {"LP 1", 200}};
        std::string problem;
        // A setting that failed to parse would make the lengths below meaningless, so the test
        // stops here.
        for (const auto& [setting, given] : c.settings)
            ASSERT_TRUE(AddTapeLength(lengths, setting, problem, given)) << setting;
        EXPECT_EQ(lengths.LengthOf("T-1"), c.t1) << c.settings.size();
        EXPECT_EQ(lengths.LengthOf("LP 1"), c.lp1) << c.settings.size();
        EXPECT_EQ(lengths.LengthOf("T-2"), c.t2) << c.settings.size();
    }
}

// Counter and length go in as text, so that values such as "n/a", "1:30" or an empty counter reach
// the totals unparsed.
InventoryRecord Item(const std::string& label, const std::string& counter,
                     const std::string& length) {
    return MakeRecord({{Field::ShowTitle, "x"},
                       {Field::TapeLabel, label},
                       {Field::TapeCounter, counter},
                       {Field::LengthMin, length}});
}

TEST(TapeTotals, OneRowPerLabelInNaturalOrderWithTheUnlabelledLast) {
    // Items are numbered from 1 in this order. " T-2" belongs to T-2, while "n/a" and "N/A" count
    // as no label and join the empty one. T-2 adds 45 and 90 to 135 minutes; its "1:30" is not
    // read as minutes and counts as one unknown length, leaving the tape 15 over its 120.
    const std::vector<InventoryRecord> records = {
        Item("T-10", "0000", "60"),  Item("T-2", "0300", "45"),   Item("", "0100", "30"),
        Item("T-1", "n/a", "n/a"),   Item(" T-2", "1200", "90"),  Item("n/a", "5", "20"),
        Item("T-2", "0950", "1:30"), Item("T-10", "2000", "100"), Item("N/A", "", "abc"),
        Item("T-1", "0040", "50"),
    };
    TapeLengths lengths;
    std::string problem;
    ASSERT_TRUE(AddTapeLength(lengths, "T-1=60", problem));
    const TapeSummary summary = SummariseTapes(records, lengths);
    struct Row {
        std::string label;
        int items, minutes, unknown;
        std::string lastCounter;
        std::int32_t lastItem;
        int length, free, over;
    };
    const std::vector<Row> expected = {
        {"T-1", 2, 50, 1, "0040", 10, 60, 10, 0},
        {"T-2", 3, 135, 1, "1200", 5, 120, 0, 15},
        {"T-10", 2, 160, 0, "2000", 8, 120, 0, 40},
        {"", 3, 50, 1, "0100", 3, 0, 0, 50},
    };
    ASSERT_EQ(summary.tapes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TapeTotal& got = summary.tapes[i];
        const Row& want = expected[i];
        EXPECT_EQ(got.label, want.label) << i;
        EXPECT_EQ(got.items, want.items) << want.label;
        EXPECT_EQ(got.minutes, want.minutes) << want.label;
        EXPECT_EQ(got.unknownLength, want.unknown) << want.label;
        // The furthest counter by value, not the last one in record order or by text: T-2 keeps
        // 1200 from item 5 although item 7 comes later with 0950, and the unlabelled row keeps
        // "0100" over "5".
        EXPECT_EQ(got.lastCounter, want.lastCounter) << want.label;
        EXPECT_EQ(got.lastItem, want.lastItem) << want.label;
        EXPECT_EQ(got.length, want.length) << want.label;
        // The row without a label is no tape and has length 0, so its free and over figures in the
        // table are not compared.
        if (got.Labelled()) {
            EXPECT_EQ(got.Free(), want.free) << want.label;
            EXPECT_EQ(got.Over(), want.over) << want.label;
        }
    }
    EXPECT_EQ(summary.items, 10);
    // 50 + 135 + 160 on the tapes and 50 without a label.
    EXPECT_EQ(summary.minutes, 395);
    EXPECT_EQ(summary.unknownLength, 3);
    EXPECT_EQ(summary.LabelledTapes(), 3);
}

// Thousands of labels, in no order and with blanks around some, each come out once with
// all of its items, as a plain count of them has it.
TEST(TapeTotals, ManyLabelsEachCountedOnceAsAPlainTallyHasIt) {
    // A fixed seed gives the same labels on every run.
    std::mt19937 random(7);
    std::vector<InventoryRecord> records;
    std::map<int, int> tally;
    for (int i = 0; i < 6000; ++i) {
        const int tape = static_cast<int>(random() % 2500);
        ++tally[tape];
        // A third of the labels carry a leading blank, which must not split a tape into two rows.
        const std::string label = (i % 3 == 0 ? " T-" : "T-") + std::to_string(tape);
        records.push_back(MakeRecord({{Field::TapeLabel, label}}));
    }
    const TapeSummary summary = SummariseTapes(records, TapeLengths{});
    // The loop below steps through the tally once per tape, so unequal sizes would run it past the
    // end. The two can be walked together because natural order puts "T-2" before "T-10", just as
    // the map orders its integer keys.
    ASSERT_EQ(summary.tapes.size(), tally.size());
    auto expected = tally.begin();
    for (const TapeTotal& tape : summary.tapes) {
        EXPECT_EQ(tape.label, "T-" + std::to_string(expected->first));
        EXPECT_EQ(tape.items, expected->second) << tape.label;
        ++expected;
    }
}

TEST(TapeTotals, RoomIsTheBestFitFirstAndNeverATapeOfUnknownLengths) {
    const std::vector<InventoryRecord> records = {
        Item("A", "0000", "30"),  // 90 free
        Item("B", "0000", "100"), // 20 free
        Item("C", "0000", "60"),  // 60 free
        Item("D", "0000", "10"),  // 110 free, but an item of unknown length
        Item("D", "0500", "n/a"), Item("E", "0000", "60"), // 60 free, after C
        Item("", "0000", "5"),                             // no tape
    };
    // No settings, so each of these tapes is 120 minutes long.
    const TapeSummary summary = SummariseTapes(records, TapeLengths{});
    const auto labels = [&](int minutes) {
        std::vector<std::string> found;
        for (const TapeTotal& tape : TapesWithRoom(summary, minutes)) found.push_back(tape.label);
        return found;
    };
    // The least free time comes first, and an exact fit counts: B has just the 20 asked for. C and
    // E tie at 60 and stay in label order.
    EXPECT_EQ(labels(20), (std::vector<std::string>{"B", "C", "E", "A"}));
    EXPECT_EQ(labels(60), (std::vector<std::string>{"C", "E", "A"}));
    EXPECT_EQ(labels(90), (std::vector<std::string>{"A"}));
    // A has the most room with 90. D would show 110, but its item of unknown length may take up
    // that time.
    EXPECT_TRUE(labels(91).empty());
}

TEST(TapeTotals, TapesTheShelfKnowsBesideTheItemsAreRowsOfNoItem) {
    const std::vector<InventoryRecord> records = {Item("T-2", "0000", "60"), Item("", "0", "30")};
    TapeLengths lengths;
    lengths.kept = {{"T-10", 240}};
    // T-2 is also the label of an item and must not get a second row, and "n/a" names no tape.
    // With T-1, T-10 and the row for the unlabelled item that makes four rows.
    const std::vector<std::string> shelved = {"T-10", "T-2", "n/a", "T-1"};
    const TapeSummary summary = SummariseTapes(records, lengths, shelved);
    ASSERT_EQ(summary.tapes.size(), 4u);
    EXPECT_EQ(summary.tapes[0].label, "T-1");
    EXPECT_EQ(summary.tapes[0].items, 0);
    // The shelf lists T-1 but keeps no length for it, so the default of 120 applies; T-10 below
    // has its own 240.
    EXPECT_EQ(summary.tapes[0].Free(), 120);
    EXPECT_EQ(summary.tapes[1].label, "T-2");
    EXPECT_EQ(summary.tapes[1].items, 1);
    EXPECT_EQ(summary.tapes[2].label, "T-10");
    EXPECT_EQ(summary.tapes[2].Free(), 240);
    EXPECT_EQ(summary.tapes[3].label, "") << "the items on no tape last";
    // Rows that come from the shelf alone add nothing to the item count.
    EXPECT_EQ(summary.items, 2);
    const auto room = TapesWithRoom(summary, 200);
    ASSERT_EQ(room.size(), 1u);
    EXPECT_EQ(room[0].label, "T-10") << "a blank tape has room";
}

} // namespace
