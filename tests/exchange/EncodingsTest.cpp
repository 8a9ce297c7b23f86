// Reading files in the encodings spreadsheets and older programs write, writing code page
// 437 fields in them, and the stand-ins of the transliteration.

#include "exchange/Encodings.h"
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// With an empty encoding name the bytes decide: a byte-order mark picks UTF-8 or either order of
// UTF-16 and is left out of the result, and bytes without a mark are read here as UTF-8. Line ends
// come through as they are, CR LF included.
TEST(DecodeText, ReadsEachEncodingIntoUtf8) {
    struct Case {
        std::string bytes;
        const char* encoding;
        std::string utf8;
    };
    // Texts with zero bytes need an explicit length, or the string would end at the first of them.
    // The 14 bytes of the UTF-16 case are the mark (2), three characters (6), the surrogate pair
    // D83D DE00 (4), which becomes the four bytes of U+1F600, and the line feed (2).
    const Case cases[] = {
        {"Caf\xC3\xA9\r\n", "", "Caf\xC3\xA9\r\n"},
        {"\xEF\xBB\xBF"
         "Show Title\n",
         "", "Show Title\n"},
        // "Unicode text": UTF-16 after its byte-order mark, a character beyond the BMP too.
        {std::string("\xFF\xFEO\0\xE9\0\t\0=\xD8\0\xDE\n\0", 14), "",
         "O\xC3\xA9\t\xF0\x9F\x98\x80\n"},
        {std::string("\xFE\xFF\0O\0\xE9", 6), "", "O\xC3\xA9"},
        {"Caf\xE9 \x93quoted\x94 \x80", "cp1252",
         "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"},
        {"Caf\xE9", "latin1", "Caf\xC3\xA9"},
        {"Caf\x82", "cp850", "Caf\xC3\xA9"},
        {"\xB0\xE1", "cp437", "\xE2\x96\x91\xC3\x9F"},
        {"\xEF\xBB\xBFnamed", "utf-8", "named"},
    };
    for (const Case& c : cases) {
        DecodeFailure failure;
        const std::optional<std::string> text = DecodeText(c.bytes, c.encoding, failure);
        // An assertion that leaves the test, because the next line reads the optional.
        ASSERT_TRUE(text) << c.encoding << ": " << failure.message;
        EXPECT_EQ(*text, c.utf8) << c.encoding;
    }
}

TEST(DecodeText, SaysWhereBytesAreNoTextInTheEncoding) {
    struct Case {
        std::string bytes;
        const char* encoding;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"one\ntwo \x81\n", "cp1252", 2, "the byte 0x81 is no character in cp1252"},
        {"a\nb\n\xE9", "utf-8", 3, "the byte 0xE9 is no character in utf-8"},
        {"x", "no-such-encoding", 1, "no encoding named no-such-encoding"},
        {std::string("\xFF\xFE\n\0a", 5), "", 2, "ends in the middle of a character"},
        {std::string("\xFF\xFE\n\0\x00\xDC", 6), "", 2, "low surrogate with no high one"},
        {std::string("\xFF\xFE\x3D\xD8\n\0", 6), "", 1, "high surrogate with no low one"},
    };
    for (const Case& c : cases) {
        DecodeFailure failure;
        EXPECT_FALSE(DecodeText(c.bytes, c.encoding, failure)) << c.message;
        EXPECT_EQ(failure.line, c.line) << c.message;
        EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
    }
    EXPECT_TRUE(KnownEncoding("CP1252"));
    EXPECT_FALSE(KnownEncoding("no-such-encoding"));
    // An empty name is no known encoding, though DecodeText takes it as a request to go by the
    // bytes.
    EXPECT_FALSE(KnownEncoding(""));
}

// The offset is where the faulty sequence begins, not where the fault shows: E2 80 lacks its third
// byte, yet the fault is at 0.
TEST(FirstUtf8Fault, FindsTheFirstByteOutsideWellFormedUtf8) {
    struct Case {
        std::string text;
        std::optional<std::size_t> offset;
    };
    const Case cases[] = {
        {"plain", std::nullopt},
        {"Caf\xC3\xA9 \xE2\x80\x94", std::nullopt},
        {"Caf\xE9", 3},
        {"ok\xC3\xA9\xC0\xAF", 4}, // an overlong slash
        {"\xED\xA0\x80", 0},       // a surrogate
        {"\xE2\x80", 0},           // broken off at the end
        {"a\x80", 1},              // a stray continuation byte
    };
    for (const Case& c : cases) {
        const std::optional<Utf8Fault> fault = FirstUtf8Fault(c.text);
        // Both must agree on having a value, since the block below reads the expected offset
        // whenever a fault was found.
        ASSERT_EQ(fault.has_value(), c.offset.has_value()) << c.text;
        if (fault) {
            EXPECT_EQ(fault->offset, *c.offset) << c.text;
            // Where char is signed, 0xE9 would compare as -23 against 233 without the cast.
            EXPECT_EQ(fault->byte, static_cast<std::uint8_t>(c.text[*c.offset]));
        }
    }
}

TEST(TextEncoder, WritesEachGlyphInTheEncodingOrAStandIn) {
    const TextEncoder utf8;
    // An int counter, since one of 8 bits would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        EXPECT_TRUE(utf8.Holds(static_cast<std::uint8_t>(code)));
        EXPECT_EQ(utf8.Bytes(static_cast<std::uint8_t>(code)),
                  Cp437Glyph(static_cast<std::uint8_t>(code)));
    }
    const TextEncoder cp1252("cp1252");
    EXPECT_EQ(cp1252.Bytes(0x82), "\xE9"); // é
    EXPECT_EQ(cp1252.Bytes('A'), "A");
    EXPECT_EQ(cp1252.Bytes(0xFF), "\xA0"); // the no-break space
    EXPECT_FALSE(cp1252.Holds(0xC4));      // ─
    // A glyph the encoding lacks gives no bytes and no exception, so a caller has to ask Holds to
    // notice the loss.
    EXPECT_EQ(cp1252.Bytes(0xC4), "");
    EXPECT_EQ(cp1252.Text("Show Title"), "Show Title");
    EXPECT_EQ(cp1252.Text("\xEF\xBB\xBF"), std::nullopt) << "no byte-order mark";

    const TextEncoder nearest("cp1252", true);
    EXPECT_TRUE(nearest.Holds(0xC4));
    EXPECT_TRUE(nearest.Replaces(0xC4));
    EXPECT_EQ(nearest.Bytes(0xC4), "-");
    EXPECT_EQ(nearest.Bytes(0xDB), "#"); // █
    EXPECT_FALSE(nearest.Replaces(0x82));
    EXPECT_FALSE(nearest.Holds(0xE0)) << "no stand-in for alpha";

    // An encoding with a byte-order mark puts it before the text, not before each glyph.
    const TextEncoder utf16("UTF-16");
    EXPECT_EQ(utf16.Bytes('A').size(), 2u);
    // Two bytes of mark and two of text; a missing result counts as size 0 and fails.
    EXPECT_EQ(utf16.Text("A").value_or("").size(), 4u);

    EXPECT_THROW(TextEncoder("no-such-encoding"), std::invalid_argument);
}

} // namespace
