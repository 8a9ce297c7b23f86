// The stand-ins for characters code page 437 lacks: every Latin letter becomes a letter the
// code page holds, and the accented letters it holds are kept where a decomposition has one.

#include "platform/Cp437.h"
#include "platform/Transliteration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The code page's letters: ASCII's, the accented ones (0x80 to 0xA5, ß among the Greek).
bool Cp437Letter(std::uint8_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= 0x80 && code <= 0xA5) || (code >= 0xE0 && code <= 0xEB);
}

TEST(Transliteration, EveryLatinLetterBecomesLettersOfTheCodePage) {
    // Latin-1 Supplement's letters, Latin Extended-A and B, Latin Extended Additional.
    std::vector<char32_t> letters = {0xAA, 0xB5, 0xBA};
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) letters.push_back(c);
    for (char32_t c = 0x100; c <= 0x24F; ++c) letters.push_back(c);
    for (char32_t c = 0x1E00; c <= 0x1EFF; ++c) letters.push_back(c);
    // Letters that are clicks, glottal stops or tone marks stand in as the signs they look like.
    const std::u32string signs = U"\u01BB\u01BC\u01BD\u01BE\u01C0\u01C1\u01C2\u01C3\u0241\u0242";
    for (const char32_t c : letters) {
        if (UnicodeToCp437(c)) continue; // the code page's own letter is kept as it is
        const std::optional<std::string> standIn = Transliteration(c);
        ASSERT_TRUE(standIn.has_value()) << Hex(c) << " has no stand-in";
        ASSERT_FALSE(standIn->empty()) << Hex(c);
        // Letters throughout, but for a middle dot or an apostrophe beside one (ŀ, ŉ).
        const std::string bytes = Utf8ToCp437(*standIn);
        const bool sign = signs.find(c) != std::u32string::npos;
        bool letter = false;
        for (const char byte : bytes) {
            const auto code = static_cast<std::uint8_t>(byte);
            letter = letter || Cp437Letter(code);
            if (sign) {
                EXPECT_TRUE(code > 0x20 && code < 0x7F) << Hex(c);
            } else {
                EXPECT_TRUE(Cp437Letter(code) || code == 0xFA || code == '\'') << Hex(c);
            }
        }
        if (!sign) {
            EXPECT_TRUE(letter) << Hex(c) << " as " << *standIn;
        }
    }
}

TEST(Transliteration, GivesTheNearestPlainCharacters) {
    const struct {
        char32_t character;
        std::optional<std::string> standIn;
    } cases[] = {
        // Punctuation, blanks and symbols.
        {U'\u2019', "'"},
        {U'\u201C', "\""},
        {U'\u201E', "\""},
        {U'\u2013', "-"},
        {U'\u2014', "-"},
        {U'\u2026', "..."},
        {U'\u00A0', " "},
        {U'\u202F', " "},
        {U'\u2122', "TM"},
        {U'\u20AC', "EUR"},
        {U'\u00AD', ""},
        {U'\u00BE', "3/4"},
        // Letters: the base, or the code page's letter where marks compose into one.
        {U'\u010D', "c"},
        {U'\u0158', "R"},
        {U'\u0142', "l"},
        {U'\u00F8', "o"},
        {U'\u0131', "i"},
        {U'\u0130', "I"},
        {U'\u1E9E', "SS"},
        {U'\u0111', "d"},
        {U'\u01D8', "\u00FC"},
        {U'\u01FA', "\u00C5"},
        {U'\u01C5', "Dz"},
        {U'\uFB01', "fi"},
        {U'\u01FE', "O"},
        {U'\u0149', "'n"},
        {U'\u01EF', "z"},
        {U'\u0153', "oe"},
        {U'\u00C0', "A"},
        // For an encoding without it, a letter the code page holds is its base too.
        {U'\u00E9', "e"},
        // A combining mark on its own stands for nothing.
        {U'\u0301', ""},
        {U'a', std::nullopt},
        {U'\u2713', std::nullopt},
        {U'\u4E2D', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Transliteration(c.character), c.standIn) << Hex(c.character);

    // Every stand-in is one an item can hold.
    for (char32_t c = 0; c < 0x30000; ++c) {
        const std::optional<std::string> standIn = Transliteration(c);
        if (!standIn) continue;
        for (std::string_view rest = *standIn; !rest.empty();) {
            const std::optional<Utf8Character> next = FirstUtf8Character(rest);
            ASSERT_TRUE(next) << Hex(c);
            EXPECT_TRUE(UnicodeToCp437(next->character)) << Hex(c);
            EXPECT_GE(next->character, 0x20u) << Hex(c);
            rest.remove_prefix(next->length);
        }
    }
}

} // namespace
