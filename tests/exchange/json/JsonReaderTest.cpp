// The JSON reader: where its problems are told, and what a hostile text costs it.

#include "exchange/json/JsonReader.h"
#include "exchange/ReadItems.h"
#include "tests/support/RandomChoices.h"
#include "tests/support/TextItemsDescribed.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Repeats open levels times, then inside, then close as often: Nested(2, "[", "", "]") gives
// "[[]]", and Nested(2, "{\"a\":", "1", "}") gives {"a":{"a":1}}. With no levels only inside is
// left.
std::string Nested(int levels, const std::string& open, const std::string& inside,
                   const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inside;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// Each text is read with unknown keys as problems, then taken under the name "in", which gives
// every problem its "in:LINE:" front. Lines count from 1 and a problem takes its key's line, so
// "Director" in the first case is told at 4 although its item opens at 2.
TEST(JsonItems, EachProblemIsToldAtTheLineOfItsField) {
    struct Case {
        const char* name;
        std::string text;
        // The beginnings of the messages expected, in the order told; the wording after them is
        // left free.
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"fields on lines of their own",
         "[\n  {\n    \"Show Title\": \"Mars\",\n    \"Director\": \"x\",\n    \"Starring\": "
         "[[5]],\n"
         "    \"show title\": \"y\"\n  },\n  {\"Show Title\": \"ok\",\n   \"Comments\": \"" +
             std::string(75, 'c') + "\"}\n]\n",
         {"in:4: unknown field \"Director\"",
          "in:5: field \"Starring\" must be a string, a number, true, false, null or an array",
          "in:6: field \"Show Title\" appears twice",
          "in:9: field \"Comments\" is 75 characters, at most 74"}},
        {"a value that is an object, over lines",
         "[\n  {\"Starring\":\n    {\"a\": [1, 2]},\n   \"Comments\": \"fine\"}\n]",
         {"in:2: field \"Starring\" must be a string, a number, true, false, null or an array"}},
        {"an item that is no object, then a good one and a bad one",
         "[\n  [\"Mars\", {\"x\": 1}],\n  {\"Show Title\": \"Venus\"},\n  {\n \"Regie\": \"\"}\n]",
         {"in:2: an item must be an object", "in:5: unknown field \"Regie\""}},
        // The format needs two levels; up to the limit of sixteen, the array and the item
        // with it, a value is only the wrong kind.
        {"a field nested twelve deep",
         "[{\"Starring\": " + Nested(12, "[", "", "]") + "}]",
         {"in:1: item 1: field \"Starring\" must be a string"}},
        {"sixteen levels in all",
         "[{\"Starring\": " + Nested(14, "[", "", "]") + "}]",
         {"in:1: item 1: field \"Starring\" must be a string"}},
        {"seventeen levels in all",
         "[{\"Starring\": " + Nested(15, "[", "", "]") + "}]",
         {"in:1: nested deeper than 16 levels; the items are objects of values"}},
        {"seventeen levels of objects",
         "[{\"Starring\": " + Nested(15, "{\"a\":", "1", "}") + "}]",
         {"in:1: nested deeper than 16 levels; the items are objects of values"}},
        {"a field nested deeper than the limit",
         "[\n{\"Starring\":\n" + Nested(20, "[", "", "]") + "}]",
         {"in:3: nested deeper than 16 levels; the items are objects of values"}},
        {"an item problem before a syntax error is not told",
         "[{\"Title\": \"x\"},\n {\"Show Title\": \"a\",}]",
         {"in:2: not valid JSON"}},
        {"an object, not an array",
         "{\n\"Show Title\": [\"Mars\"]}",
         {"in:1: the text is not a JSON array of items"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadItemsResult result =
            TakeItems(ReadJsonItems(c.text, ColumnRules{{}, true}), "in", {}, false, {});
        // One problem anywhere keeps back every record, the good items too, such as "Venus" in the
        // third case.
        EXPECT_TRUE(result.records.empty());
        // ASSERT, not EXPECT: the loop below indexes result.problems by the expected count and
        // would run past its end if fewer were told.
        ASSERT_EQ(result.problems.size(), c.problems.size());
        // rfind with position 0 can match at the very start only, so 0 means "begins with" and
        // anything else is npos.
        for (std::size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_EQ(result.problems[i].rfind(c.problems[i], 0), 0u) << result.problems[i];
    }
}

// The show, starring and key phrases of each item read, "-" for a value not given.
std::vector<std::string> ShownValues(const TextItems& read) {
    // Gives one line per item, such as "Venus | Ann | -". A list that was given but empty shows as
    // nothing after its separator, which keeps it apart from the "-" of a missing field.
    std::vector<std::string> shown;
    for (const TextItem& item : std::get<ItemValues>(read.items)) {
        std::string line;
        // The separator depends on the line having text already, so an item shown here needs a
        // Show Title that is not empty, or its first " | " is left out.
        for (const Field field : {Field::ShowTitle, Field::Starring, Field::KeyPhrases})
            line += (line.empty() ? "" : " | ") +
                    item.values[static_cast<std::size_t>(field)].value_or("-");
        shown.push_back(line);
    }
    return shown;
}

// These texts must be read without a problem, and both the items and the notes are compared whole,
// so a note too many fails as surely as one missing.
TEST(JsonItems, ListsWrappersAndLinesAreReadAsOtherProgramsWriteThem) {
    struct Case {
        const char* name;
        bool lines; // JSON Lines
        std::string text;
        std::vector<std::string> items;
        std::vector<std::string> notes;
    };
    // A list is joined with "; " and its nulls dropped: ["Ann", "Bo", 3, null, true] becomes "Ann;
    // Bo; 3; true". Numbers keep the digits they were written with, up to 18446744073709551615,
    // which no signed 64-bit integer holds. Only an array directly under the outer object counts
    // as the items: the "movies" inside "about" is passed over.
    const Case cases[] = {
        {"a list of values, numbers and nulls among them",
         false,
         "[{\"Show Title\": \"Mars\", \"Starring\": [\"Ann\", \"Bo\", 3, null, true],\n"
         "  \"Key Phrases\": []}]",
         {"Mars | Ann; Bo; 3; true | "},
         {}},
        {"the array of items under a key, beside other values",
         false,
         "{\"count\": 2, \"about\": {\"movies\": [1]},\n \"movies\": [\n"
         "  {\"Show Title\": \"Mars\"},\n  {\"Show Title\": \"Venus\", \"Starring\": [\"Ann\"]}]}",
         {"Mars | - | -", "Venus | Ann | -"},
         {"the items are those of the array \"movies\""}},
        {"a second array is left out, said once",
         false,
         "{\"movies\": [{\"Show Title\": \"A\"}], \"shows\": [{\"Show Title\": \"B\"}]}",
         {"A | - | -"},
         {"the items are those of the array \"movies\"",
          "the array \"shows\" was not imported: only one is"}},
        {"numbers as written, at the edges of their ranges",
         true,
         "{\"Show Title\": -12, \"Starring\": [0, -9223372036854775808, 9223372036854775807, "
         "18446744073709551615], \"Key Phrases\": [1.5, -0.25]}",
         {"-12 | 0; -9223372036854775808; 9223372036854775807; 18446744073709551615 | 1.5; -0.25"},
         {}},
        {"one object a line, blank lines and CRLF among them",
         true,
         "{\"Show Title\": \"A\"}\r\n\n  \r\n{\"Show Title\": \"B\", \"Key Phrases\": [\"x\", "
         "\"y\"]}",
         {"A | - | -", "B | - | x; y"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnRules rules{{}, true};
        // The rules make an unknown key a problem, yet "count" and "about" in the second case
        // raise none: the rule is for the keys of items, not for those of the object round them.
        const TextItems read =
            c.lines ? ReadJsonLines(c.text, rules) : ReadJsonItems(c.text, rules);
        ASSERT_TRUE(read.problems.empty()) << read.problems[0].message;
        EXPECT_EQ(ShownValues(read), c.items);
        // Only the words of the notes are compared here, not the lines they carry.
        std::vector<std::string> notes;
        for (const TextProblem& note : read.notes) notes.push_back(note.message);
        EXPECT_EQ(notes, c.notes);
    }
}

// Keys other than the fields' are many in some texts: each line's fields are found however
// many other keys came before them, and each other key is noted once.
TEST(JsonItems, FieldsAreFoundAmongManyOtherKeys) {
    // The piece ends in a comma and a blank, so that the real fields can follow it as the 41st key
    // and later.
    std::string line = "{";
    for (int i = 0; i < 40; ++i) line += "\"k" + std::to_string(i) + "\": 1, ";
    const std::string text = line + "\"Show Title\": \"A\", \"Starring\": \"Ann\"}\n" + line +
                             "\"Show Title\": \"B\"}\n";
    // The default rules let unknown keys through with a note, where the strict ones of the other
    // tests would make each a problem.
    const TextItems read = ReadJsonLines(text, ColumnRules{});
    ASSERT_TRUE(read.problems.empty()) << read.problems[0].message;
    EXPECT_EQ(ShownValues(read), (std::vector<std::string>{"A | Ann | -", "B | - | -"}));
    // The 40 keys stand on both lines, 80 times in all, and still give 40 notes.
    EXPECT_EQ(read.notes.size(), 40u);
}

// Items that share a line are told by their place among the items; in JSON Lines the line
// is the item's, and a line that is no JSON leaves the others to be checked.
TEST(JsonItems, ProblemsNameTheItemWhereItsLineIsNotItsOwn) {
    struct Case {
        const char* name;
        bool lines;
        std::string text;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a one-line array",
         false,
         "[{\"Show Title\": \"a\"}, {\"Show Title\": \"b\", \"Starring\": {\"x\": 1}},"
         " {\"Show Title\": \"" +
             std::string(51, 't') + "\"}]",
         {"in:1: item 2: field \"Starring\" must be a string",
          "in:1: item 3: field \"Show Title\" is 51 characters, at most 50"}},
        {"a list of values holding a list",
         false,
         "[\n{\"Show Title\": \"a\", \"Starring\": [\"b\", [\"c\"], \"d\"]}\n]",
         {"in:2: field \"Starring\" must be a string, a number, true, false, null or an array"}},
        {"JSON Lines",
         true,
         "{\"Show Title\": \"a\"}\n{\"Show Title\": }\n[1]\n"
         "{\"Show Title\": \"" +
             std::string(51, 't') + "\"}\n",
         {"in:2: not valid JSON", "in:3: an item must be an object",
          "in:4: field \"Show Title\" is 51 characters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnRules rules{{}, true};
        const ReadItemsResult result =
            TakeItems(c.lines ? ReadJsonLines(c.text, rules) : ReadJsonItems(c.text, rules), "in",
                      {}, false, {});
        EXPECT_TRUE(result.records.empty());
        ASSERT_EQ(result.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_EQ(result.problems[i].rfind(c.problems[i], 0), 0u) << result.problems[i];
    }
}

// A random text of items in one of the layouts: values of every kind JSON has, strings with
// escapes (surrogate pairs and lone halves among them), UTF-8 good and bad, numbers of every
// shape and range, lists, nesting to beyond the limit, keys known, unknown and twice; now
// and then spoilt by a character taken out or put in, or cut short.
std::string RandomJson(std::mt19937& random, bool lines) {
    RandomChoices choose(random);
    // Blanks between tokens; no line end within a line of JSON Lines.
    const auto blank = [&] {
        return lines ? choose.Pick("", " ", "\t") : choose.Pick("", " ", "\n", "\r\n  ");
    };
    // Now and then a piece JSON does not allow.
    const auto spoilt = [&] { return choose.Chance(2); };
    const auto string = [&] {
        // Whether a piece is spoilt is drawn for each piece, so good and bad ones mix in one
        // string. The bad ones include half a surrogate pair, a lead byte without its
        // continuation, a surrogate written as UTF-8 and an overlong form. The null byte is a
        // std::string of length 1, since a plain literal would end before it.
        std::string text = "\"";
        for (int piece = choose.UpTo(3); piece > 0; --piece)
            text +=
                spoilt()
                    ? choose.Pick("\\uD800", "\\uDC00", "\\uD800\\u0041", "\\u12", "\\x", "\xC3(",
                                  "\xED\xA0\x80", "\xC0\xAF", "\x01", "\t", std::string(1, '\0'))
                    : choose.Pick("Mars", "", " a b ", "\\\"", "\\\\", "\\/", "\\b\\f\\n\\r\\t",
                                  "\\u00e9", "\\u0000", "\\uD83D\\uDE00", "\\ud83d\\ude00",
                                  "Caf\xC3\xA9", "\xF0\x9F\x98\x80");
        return text + "\"";
    };
    const auto number = [&] {
        // 1e309 and -1e999 are well formed but beyond the largest double, about 1.8e308; the
        // others break JSON's grammar for numbers, as a leading zero or a point without digits
        // does.
        if (spoilt())
            return choose.Pick("1e309", "-1e999", "01", "1.", "-", ".5", "1e", "+1", "1x");
        // The long integers sit on both sides of the signed and unsigned 64-bit limits. The
        // exponents test the value rather than its spelling: 0.1e309 is 1e308 and fits, 0e400 is
        // zero, and 1e-400 is too small for a double.
        return choose.Pick("0", "-0", "12", "-12", "1.5", "-0.25", "2.50", "1e5", "1E+5", "1e-5",
                           "0.1", "9223372036854775807", "9223372036854775808",
                           "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
                           "18446744073709551616", "123456789012345678901234567890", "1e308",
                           "0e400", "0.1e309", "1e-400", "4.9e-324");
    };
    const auto scalar = [&] {
        switch (choose.UpTo(5)) {
        case 0:
        case 1:
            return string();
        case 2:
        case 3:
            return number();
        default:
            return spoilt() ? choose.Pick("tru", "nul", "True")
                            : choose.Pick("true", "false", "null");
        }
    };
    const auto key = [&] {
        return choose.Pick("\"Show Title\"", "\"Starring\"", "\"Key Phrases\"", "\"Comments\"",
                           "\"show title\"", "\"Show\\u0020Title\"", "\"Director\"", "\"x\"",
                           "\"\"", "\"Length (min)\"", "\"Tape Counter\"",
                           spoilt() ? "\"\\uDC00\"" : "\"y\"", spoilt() ? "1" : "\"z\"");
    };
    // A value nested levels deep, arrays and objects within each other.
    const std::function<std::string(int)> nested = [&](int levels) -> std::string {
        // A scalar ends the recursion, so nested(3) is three brackets or braces round one value.
        // The type is std::function because a lambda declared with auto cannot call itself by
        // name.
        if (levels == 0) return scalar();
        return choose.Chance(50) ? "[" + nested(levels - 1) + "]"
                                 : "{" + key() + ":" + nested(levels - 1) + "}";
    };
    const auto value = [&]() -> std::string {
        switch (choose.UpTo(9)) {
        case 0: {
            std::string list = "[" + blank();
            // v counts down, so v > 1 puts a comma after each value but the last, and no values
            // give an empty list.
            for (int v = choose.UpTo(4); v > 0; --v)
                list += scalar() + (v > 1 ? "," + blank() : "");
            return list + "]";
        }
        case 1:
            return "[" + string() + ", [" + string() + "], " + string() + "]";
        case 2:
            return "{\"a\": [1, 2], \"b\": {}}";
        case 3:
            // Mostly shallow; otherwise ten levels or more, which with the array and the item
            // round them fall on both sides of the limit: 10 + 2 = 12 is within it, 15 + 2 = 17 is
            // not.
            return nested(choose.Chance(80) ? choose.UpTo(6) : 10 + choose.UpTo(6));
        default:
            return scalar();
        }
    };
    const auto item = [&] {
        if (choose.Chance(5)) return value();
        std::string object = "{" + blank();
        for (int f = choose.UpTo(6); f > 0; --f)
            object += key() + blank() + ":" + blank() + value() + (f > 1 ? "," + blank() : "");
        return object + blank() + "}";
    };
    // Now and then the text starts with the UTF-8 byte order mark.
    std::string text = choose.Chance(5) ? "\xEF\xBB\xBF" : "";
    if (lines) {
        // Counts down to 0 inclusive, so there is at least one line; the array below may be empty.
        for (int i = choose.UpTo(5); i >= 0; --i)
            text += item() + (spoilt() ? choose.Pick(" x", "{}") : choose.Pick("", " ", "\r")) +
                    choose.Pick("\n", "\n\n", "\r\n", "\n \n");
    } else {
        std::string items = "[" + blank();
        for (int i = choose.UpTo(5); i > 0; --i)
            items += item() + (i > 1 ? "," + blank() : "") + blank();
        items += "]";
        // The items stand under "movies" with a second array beside them, under a random key, or,
        // most often, as the bare array.
        switch (choose.UpTo(4)) {
        case 0:
            text += "{\"count\": 2, \"movies\": " + items + ", \"shows\": [1]}";
            break;
        case 1:
            text += "{" + key() + ": " + items + "}";
            break;
        default:
            text += items + (spoilt() ? choose.Pick(" x", "[]") : choose.Pick("", "\n"));
        }
    }
    if (choose.Chance(10) && !text.empty()) {
        // The place is a byte, not a character, so taking one out or cutting there can also split
        // an escape or a UTF-8 sequence.
        const std::size_t at = choose.Place(text.size());
        switch (choose.UpTo(2)) {
        case 0:
            text.erase(at, 1);
            break;
        case 1:
            text.insert(at, choose.Pick("{", "}", "[", "]", ",", ":", "\"", "\\", "\n",
                                        "\xEF\xBB\xBF", std::string(1, '\0')));
            break;
        default:
            text.resize(at);
        }
    }
    return text;
}

// The fast reading gives what the plain one gives: the same items, notes and problems, at
// the same lines, in every layout and with either rule for unknown keys; and stored as they
// are read, the same items stored and the same stop once the room is full.
TEST(JsonItems, FastReadingGivesWhatThePlainReadingGives) {
    std::mt19937 random(20270102);
    ImportOptions options;
    // Fewer than the items a random text can hold, so that some rounds fill the room and others do
    // not.
    options.room = 3;
    for (int round = 0; round < 3000; ++round) {
        const bool lines = round % 2 == 1;
        const std::string text = RandomJson(random, lines);
        SCOPED_TRACE(text);
        // A function pointer carries no default arguments, so the calls below must spell out the
        // third one, nullptr where nothing is to be stored.
        const auto fast = lines ? ReadJsonLines : ReadJsonItems;
        const auto plain = lines ? ReadJsonLinesPlainly : ReadJsonItemsPlainly;
        for (const bool strict : {false, true}) {
            const ColumnRules rules{{}, strict};
            ASSERT_EQ(DescribedReading(fast(text, rules, nullptr)),
                      DescribedReading(plain(text, rules, nullptr)));
        }
        ASSERT_EQ(DescribedReading(fast(text, options.columns, &options)),
                  DescribedReading(plain(text, options.columns, &options)));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory aside, up to 256 MB, before it reuses any.
constexpr long Quarantine = 256L << 20;
#else
// Without it no allowance is added to the bound.
constexpr long Quarantine = 0;
#endif

// The peak memory the reader adds while it reads the text, measured in a child of its own
// (kilobytes, as getrusage tells it).
long PeakKilobytesOfReading(const std::function<std::string()>& makeText) {
    // A process's peak never falls, so earlier tests would hide the growth if it were measured in
    // this process; hence the fork, with the figure sent back through a pipe. A negative result is
    // no measurement: -1 if the child did not report, -2 if the text was taken.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Made before the first reading of the peak, so that the text itself is not counted as the
        // reader's.
        const std::string text = makeText();
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const ReadItemsResult result =
            TakeItems(ReadJsonItems(text, ColumnRules{{}, true}), "in", {}, false, {});
        ::getrusage(RUSAGE_SELF, &after);
        long grown = result.Ok() ? -2 : after.ru_maxrss - before.ru_maxrss;
        if (::write(fds[1], &grown, sizeof grown) != sizeof grown) _exit(1);
        // _exit skips the exit handlers and buffered output copied from the test program, which
        // exit would run a second time.
        _exit(0);
    }
    ::close(fds[1]);
    // The parent's writing end is closed by now, so if the child dies or fork failed, read meets
    // the end of the pipe and returns 0 instead of waiting, and the result stays -1.
    long grown = -1;
    if (::read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return grown;
}

TEST(JsonItems, ARejectedTextCostsNoMoreMemoryThanAFewTimesItsSize) {
    constexpr std::size_t Size = 40u << 20; // within the largest text an import takes
    // Each case is a function, not a text, so that the 40 MB are built in the child and never held
    // by the test program.
    const std::pair<const char*, std::function<std::string()>> cases[] = {
        {"arrays nested for ever", [] { return std::string(Size, '['); }},
        {"objects nested for ever",
         [] {
             std::string text = "[";
             while (text.size() < Size) text += "{\"a\":";
             return text;
         }},
        {"an array of numbers, each a problem",
         [] {
             // At two bytes an item this is about 21 million problems. The bound of three times
             // the text leaves some 6 bytes for each, so the reader cannot keep a message for
             // every one and pass.
             std::string text = "[";
             while (text.size() < Size) text += "1,";
             return text + "1]";
         }},
        {"an array of empty arrays",
         [] {
             std::string text = "[";
             while (text.size() < Size) text += "[],";
             return text + "[]]";
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const long grown = PeakKilobytesOfReading(make);
        ASSERT_GE(grown, 0) << "the child did not report, or the text was taken";
        // ru_maxrss is in kilobytes on Linux, so it is multiplied to compare with bytes: 3 * Size
        // is 125,829,120.
        EXPECT_LE(grown * 1024, static_cast<long>(3 * Size) + Quarantine) << grown << " KB";
    }
}

} // namespace
