// Accent folding: the code page's accented letters as their letters, in the table for
// stored bytes and in UTF-8 for a typed pattern; with case folding é, É and e alike.

#include "catalogue/AccentFold.h"
#include "catalogue/CaseFold.h"
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(AccentFold, EveryAccentedLetterOfTheCodePageIsItsLetterAndNothingElseMoves) {
    // By byte value, as the code page numbers them.
    const std::map<int, char> accented = {
        {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'},
        {0x87, 'c'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'},
        {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'},
        {0x97, 'u'}, {0x98, 'y'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'},
        {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'N'}};
    const ByteFold& fold = Cp437AccentFold();
    for (int c = 0; c < 256; ++c) {
        const auto found = accented.find(c);
        const int expected = found == accented.end() ? c : found->second;
        EXPECT_EQ(fold[static_cast<std::size_t>(c)], expected) << "byte " << c;
    }
}

TEST(AccentFold, TypedPatternLosesItsAccentsWhereTheCodePageHoldsEitherCase) {
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Café Müller", "Cafe Muller"},
        {"ÈLAN", "ELAN"},                   // È is not in the code page, è is
        {"Ÿ ÿ Ñ ñ", "Y y N n"},             // both cases
        {"Čapek Æon ß Σ", "Čapek Æon ß Σ"}, // no case in the code page, or no accent
        {"plain", "plain"},
        {"a\xC3", "a\xC3"}, // a broken character is kept as it is
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutAccents(c.typed), c.expected) << c.typed;
}

TEST(AccentFold, WithCaseFoldingTheAccentedCapitalTheSmallLetterAndTheLetterAreAlike) {
    const ByteFold both = ComposeFolds(Cp437AccentFold(), Cp437CaseFold());
    const auto folded = [&](const std::string& utf8) {
        std::string bytes = Utf8ToCp437(WithoutAccents(utf8));
        for (char& b : bytes) b = static_cast<char>(both[static_cast<std::uint8_t>(b)]);
        return bytes;
    };
    for (const char* same : {"é", "É", "E", "È", "ê", "ë"}) EXPECT_EQ(folded(same), "e") << same;
    EXPECT_EQ(folded("ÅNGSTRÖM Ça"), "angstrom ca");
    EXPECT_EQ(folded("Æ"), folded("æ")) << "the ligature folds by case alone";
    EXPECT_NE(folded("Æ"), "ae");
}

} // namespace
