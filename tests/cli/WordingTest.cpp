// Lists of names in a sentence and --help descriptions broken into lines.

#include "cli/Wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Wording, NamesAreJoinedAsASentenceListsThem) {
    struct Case {
        std::vector<std::string> names;
        const char* joined;
    };
    const Case cases[] = {
        {{}, ""},
        {{"show"}, "show"},
        {{"show", "label"}, "show or label"},
        {{"show", "episode", "label"}, "show, episode or label"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinedWith(c.names, "or"), c.joined);
}

TEST(Wording, HelpIsBrokenAtTheLastBlankThatFits) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"one two three", 13, "one two three"},   // exactly the width
        {"one two three", 12, "one two\nthree"},  // a character over
        {"one two three", 3, "one\ntwo\nthree"},  // a word longer than the width
        {"one\ntwo three", 7, "one\ntwo\nthree"}, // a line break of its own starts afresh
        {"one,  two ", 20, "one, two"},           // runs of blanks are one
    };
    for (const Case& c : cases) EXPECT_EQ(WrappedAt(c.text, c.width), c.wrapped) << c.text;
}

} // namespace
