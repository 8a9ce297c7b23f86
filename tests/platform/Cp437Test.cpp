/*
 * Checks the conversion between UTF-8 and code page 437 in both directions. One table of inputs
 * goes through the whole-string function and then through the decoder a byte at a time, so both
 * routes must drop the same things: characters the code page lacks and bytes that form no
 * character. The other tests go from bytes to glyphs and back, and check that the first character
 * of a string is reported when it is whole and well formed, and refused when it is not.
 */
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
};

// What a terminal or a file may send, and the code page 437 bytes it stands for.
const std::vector<Case> Utf8Cases = {
    {"plain text", "Tapes 12", "Tapes 12"},
    {"control bytes stay as they are", "a\r\n\x1b", "a\r\n\x1b"},
    {"accented letters", "Amélie ça ë ñ ü å",
     "Am\x82lie \x87"
     "a \x89 \xa4 \x81 \x86"},
    {"capitals with accents", "ÇÉÄÅÑÖÜ", "\x80\x90\x8e\x8f\xa5\x99\x9a"},
    {"sharp s, pound, yen, degree", "ß£¥°", "\xe1\x9c\x9d\xf8"},
    {"box and shade glyphs", "╔═╗░█", "\xc9\xcd\xbb\xb0\xdb"},
    {"house and the glyphs of control codes", "⌂☺♪", "\x7f\x01\x0d"},
    {"no-break space is 255", "\xc2\xa0", "\xff"},
    {"not in the code page: euro, e-grave capital, em dash", "x€È—y", "xy"},
    {"four-byte characters are not in it", "a\xf0\x9f\x98\x80z", "az"},
    {"invalid lead bytes", "\xff\xfe\xc0\xc1\xf5z", "z"},
    {"lone continuation bytes", "\x80\xbfz", "z"},
    {"overlong slash, two bytes", "\xc0\xafz", "z"},
    {"overlong slash, three bytes", "\xe0\x80\xafz", "z"},
    {"overlong e-acute, three bytes", "\xe0\x83\xa9z", "z"},
    {"surrogate", "\xed\xa0\x80z", "z"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80z", "z"},
    {"character broken off by ASCII", "\xc3z", "z"},
    {"character broken off by another", "\xe2\x96\xc3\xa9", "\x82"},
    {"character cut off at the end", "z\xe2\x96", "z"},
};

TEST(Cp437, Utf8TextBecomesTheBytesOfTheCodePage) {
    for (const Case& c : Utf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
    }
}

TEST(Cp437, ByteDecoderGivesTheSameAsTheWholeText) {
    // Fed one byte at a time, with a broken-off character's byte taken again.
    for (const Case& c : Utf8Cases) {
        SCOPED_TRACE(c.name);
        Utf8Decoder decoder;
        std::string out;
        for (std::size_t i = 0; i < c.utf8.size(); ++i) {
            const auto result = decoder.Take(static_cast<std::uint8_t>(c.utf8[i]));
            if (result == Utf8Decoder::Result::Broken) {
                // Broken means the byte just offered was not used, so stepping i back offers it
                // again. In E2 96 C3 A9 the C3 breaks off the first two bytes, is then taken
                // afresh as a lead byte, and with A9 gives é, 0x82. The decoder must hold nothing
                // at this point, or the same byte could break it off again without end.
                EXPECT_FALSE(decoder.Pending());
                --i;
            } else if (result == Utf8Decoder::Result::Complete) {
                if (const auto code = UnicodeToCp437(decoder.Character()))
                    out.push_back(static_cast<char>(*code));
            }
        }
        // Input that ends inside a character, such as z E2 96, does not reach Complete for its
        // tail, so the tail adds nothing.
        EXPECT_EQ(out, c.cp437);
    }
}

TEST(Cp437, EveryGlyphReadsBackAsItsByte) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<std::uint8_t>(code);
        const auto first = FirstUtf8Character(Cp437Glyph(byte));
        // ASSERT rather than EXPECT, because the lines below dereference the result.
        ASSERT_TRUE(first);
        EXPECT_EQ(first->length, Cp437Glyph(byte).size());
        EXPECT_EQ(first->character, Cp437CodePoint(byte));
        // NUL shows as a blank, so the blank reads back as 32.
        if (code != 32) {
            EXPECT_EQ(Utf8ToCp437(Cp437Glyph(byte)), std::string(1, char(byte)));
        }
    }
    EXPECT_EQ(Cp437CodePoint(0), U' ');
}

TEST(Cp437, APrintedLineShowsTheGlyphsAndKeepsItsLineEnds) {
    // What a field stores as bytes prints as the letters typed.
    EXPECT_EQ(Cp437ToUtf8ForPrinter("Am\x82lie \x9c"
                                    "3\r\n\xcd\f"),
              "Amélie £3\r\n═\f");
    EXPECT_EQ(Cp437ToUtf8ForPrinter(Utf8ToCp437("çà et là, ß")), "çà et là, ß");
}

TEST(Cp437, FirstCharacterNeedsAWholeWellFormedOne) {
    EXPECT_EQ(FirstUtf8Character("éa")->length, 2u);
    EXPECT_EQ(FirstUtf8Character("éa")->character, U'é');
    EXPECT_FALSE(FirstUtf8Character(""));
    EXPECT_FALSE(FirstUtf8Character("\xc3"));
    EXPECT_FALSE(FirstUtf8Character("\xc0\xaf"));
    EXPECT_FALSE(FirstUtf8Character("\xc3z"));
}

} // namespace
