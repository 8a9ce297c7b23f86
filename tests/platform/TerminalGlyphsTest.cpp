/*
 * Checks which character a terminal is sent for a code page 437 code, given what its character set
 * holds. A CharsetView pairs a test for the characters held with a lookup of a nearest substitute,
 * and ChooseTerminalGlyphs turns such a view into a table indexed by code. The cases expect the
 * character itself where the set holds it, otherwise a line-drawing letter or the nearest
 * substitute, and a question mark where none of these serves.
 */
#include "platform/terminal/TerminalGlyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. A failed comparison then reads, for example, {U+6c, line-drawing} instead of
// raw bytes.
void PrintTo(const TerminalGlyph& glyph, std::ostream* os) {
    *os << "{U+" << std::hex << static_cast<std::uint32_t>(glyph.character)
        << (glyph.lineDrawing ? ", line-drawing" : "") << "}";
}

namespace {

// ISO-8859-1, standing in for ƒ with f and for ☻ with a control character.
CharsetView Latin1() {
    // Latin-1 is the first 256 code points of Unicode, so one comparison decides.
    return {[](char32_t c) { return c <= 0xFF; },
            [](char32_t c) -> std::optional<char32_t> {
                // The bell (0x07) is there to be refused: code 0x02 is ☻, and its case expects a
                // question mark, not a control character.
                static const std::map<char32_t, char32_t> nearest{{U'ƒ', U'f'}, {U'☻', 0x07}};
                const auto found = nearest.find(c);
                if (found == nearest.end()) return std::nullopt;
                return found->second;
            }};
}

// A Cyrillic set such as KOI8-R: ASCII and every box and block glyph, no accented letter.
CharsetView BoxesButNoAccents() {
    // The range spans Unicode's Box Drawing and Block Elements blocks, so ▒ (U+2592) is held while
    // é and ° are not.
    return {[](char32_t c) { return c < 0x80 || (c >= 0x2500 && c <= 0x259F); },
            [](char32_t) { return std::nullopt; }};
}

TEST(TerminalGlyphs, EachGlyphGoesOutAsTheCharacterSetAllows) {
    struct Case {
        const char* what;
        CharsetView charset;
        std::uint8_t code;
        TerminalGlyph glyph;
    };
    const Case cases[] = {
        {"ASCII as itself", Latin1(), 'A', {U'A', false}},
        {"an accent Latin-1 has", Latin1(), 0x82, {U'é', false}},
        {"a sign Latin-1 has", Latin1(), 0xF8, {U'°', false}},
        {"double corner as the single one", Latin1(), 0xC9, {U'l', true}},
        {"double rule as the single one", Latin1(), 0xCD, {U'q', true}},
        {"mixed tee", Latin1(), 0xC7, {U't', true}},
        {"cross", Latin1(), 0xD8, {U'n', true}},
        {"light shade", Latin1(), 0xB0, {U'a', true}},
        {"full block", Latin1(), 0xDB, {U'0', true}},
        {"half block as the block", Latin1(), 0xDF, {U'0', true}},
        {"an arrow of the line-drawing set", Latin1(), 0x18, {U'-', true}},
        {"the nearest character", Latin1(), 0x9F, {U'f', false}},
        {"no nearest character", Latin1(), 0x01, {U'?', false}},
        {"a control character is no stand-in", Latin1(), 0x02, {U'?', false}},
        {"a box glyph the set holds", BoxesButNoAccents(), 0xC9, {U'╔', false}},
        {"a shade the set holds", BoxesButNoAccents(), 0xB1, {U'▒', false}},
        {"an accent it lacks", BoxesButNoAccents(), 0x82, {U'?', false}},
        {"a sign of the line-drawing set it lacks", BoxesButNoAccents(), 0xF8, {U'f', true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseTerminalGlyphs(c.charset)[c.code], c.glyph);
    }
}

TEST(TerminalGlyphs, TheBoxGlyphsAreWhatTheScreenCannotDoWithout) {
    EXPECT_FALSE(HoldsEveryBoxGlyph(Latin1()));
    EXPECT_TRUE(HoldsEveryBoxGlyph(BoxesButNoAccents()));
    // Every box and block glyph has a line-drawing letter to fall back on.
    for (int code = 0; code < 256; ++code)
        if (IsBoxOrBlockGlyph(static_cast<std::uint8_t>(code))) {
            // Zero means that a code has no line-drawing letter.
            EXPECT_NE(LineDrawingLetter(static_cast<std::uint8_t>(code)), 0) << code;
        }
}

} // namespace
