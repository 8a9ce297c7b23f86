#include "catalogue/MatchList.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PatternOccurs, BytesAtFullFieldWidthCaseAndBlanksCount) {
    struct Case {
        const char* field;
        const char* pattern;
        bool occurs;
    };
    const Case cases[] = {
        {"Mars", "Mars", true},
        {"Mars", "mars", false}, // case matters
        {"Mars", "Mars ", true}, // the field's padding is part of it
        {"Marsupials", "Mars ", false},
        {"The Mars", " Mars", true},
        {"Mars", " Mars", false}, // nothing stands in front of the first byte
        {"Mars", "ars", true},
        {"Mars", "", true}, // the empty pattern occurs everywhere
        {"", "", true},
        {"", " ", true}, // a blank field is all blanks
        {"", "  ", true},
        {"Mars", "Mars  Mars", false},
        {"a\x80\xFF"
         "b",
         "\x80\xFF", true}, // bytes above 127 compare as they are
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternOccurs(Padded(c.field, 50), c.pattern), c.occurs)
            << '"' << c.field << "\" / \"" << c.pattern << '"';
}

TEST(PatternOccurs, APatternAsLongAsTheFieldMatchesOnlyTheWholeField) {
    const std::string whole = "Tape 12345";
    EXPECT_TRUE(PatternOccurs(whole, whole));
    EXPECT_FALSE(PatternOccurs("Tape 12346", whole));
    EXPECT_FALSE(PatternOccurs(Padded("Tape 1234", 10), whole));
    EXPECT_FALSE(PatternOccurs(whole, whole + " ")) << "longer than the field";
}

} // namespace
