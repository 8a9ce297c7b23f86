// A stored field's padding and typed text's blanks taken off: what is padding (blanks and
// NULs, at the end only or around the value) and what is kept (tabs in a field, blanks
// inside), over runs of padding longer than the eight blanks looked at at once.

#include "catalogue/FieldValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FieldValue, PaddingAndBlanksAreTakenOffWhereEachRoutineSays) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string unpadded, trimmed, trimmedText;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"Mars", "Mars", "Mars", "Mars"},
        {"Mars" + std::string(46, ' '), "Mars", "Mars", "Mars"},
        {"  Mars  ", "  Mars", "Mars", "Mars"},
        {"T-2 \0\0 \0"s, "T-2", "T-2", "T-2 \0\0 \0"s},
        {"\0 x"s + std::string(17, ' '), "\0 x"s, "x", "\0 x"s},
        {"a b" + std::string(8, ' ') + "c" + std::string(9, ' '), "a b        c", "a b        c",
         "a b        c"},
        {std::string(20, ' '), "", "", ""},
        {"\0\0\0"s, "", "", "\0\0\0"s},
        {"\tTab\t ", "\tTab\t", "\tTab\t", "Tab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Unpadded(c.text), c.unpadded) << '"' << c.text << '"';
        EXPECT_EQ(Trimmed(c.text), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(TrimmedText(c.text), c.trimmedText) << '"' << c.text << '"';
    }
}

} // namespace
