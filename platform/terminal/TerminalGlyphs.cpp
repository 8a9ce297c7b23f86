#include "platform/terminal/TerminalGlyphs.h"

#include "platform/Cp437.h"

namespace {

constexpr std::uint8_t FirstBoxGlyph = 0xB0, LastBoxGlyph = 0xDF;

// The line-drawing letters of the box and block glyphs 0xB0-0xDF, in code order: the three
// shades as the checkerboard, every line and corner as its single-line shape, the blocks
// as the solid block.
constexpr std::array<char, LastBoxGlyph - FirstBoxGlyph + 1> BoxLetters{
    'a', 'a', 'a', 'x', 'u', 'u', 'u', 'k', 'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k', // B0-BF
    'm', 'v', 'w', 't', 'q', 'n', 't', 't', 'm', 'l', 'v', 'w', 't', 'q', 'n', 'v', // C0-CF
    'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n', 'n', 'j', 'l', '0', '0', '0', '0', '0', // D0-DF
};

// The other glyphs the line-drawing set has a shape for.
struct LetterOf {
    std::uint8_t code;
    char letter;
};
constexpr std::array<LetterOf, 19> OtherLetters{{
    {0x04, '`'}, // diamond
    {0x07, '~'}, // bullet
    {0x10, '+'}, // right-pointing triangle, as the right arrow
    {0x11, ','}, // left-pointing triangle
    {0x18, '-'}, // up arrow
    {0x19, '.'}, // down arrow
    {0x1A, '+'}, // right arrow
    {0x1B, ','}, // left arrow
    {0x1E, '-'}, // up-pointing triangle
    {0x1F, '.'}, // down-pointing triangle
    {0x9C, '}'}, // pound sign
    {0xE3, '{'}, // pi
    {0xF1, 'g'}, // plus-minus
    {0xF2, 'z'}, // greater than or equal
    {0xF3, 'y'}, // less than or equal
    {0xF8, 'f'}, // degree
    {0xF9, '~'}, // bullet operator
    {0xFA, '~'}, // middle dot
    {0xFE, '0'}, // black square, as the block
}};

} // namespace

bool IsBoxOrBlockGlyph(std::uint8_t code) {
    return code >= FirstBoxGlyph && code <= LastBoxGlyph;
}

char LineDrawingLetter(std::uint8_t code) {
    if (IsBoxOrBlockGlyph(code)) return BoxLetters[code - FirstBoxGlyph];
    for (const LetterOf& other : OtherLetters)
        if (other.code == code) return other.letter;
    return 0;
}

std::array<TerminalGlyph, 256> ChooseTerminalGlyphs(const CharsetView& charset) {
    std::array<TerminalGlyph, 256> glyphs{};
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const char32_t character = Cp437CodePoint(byte);
        TerminalGlyph& glyph = glyphs[static_cast<std::size_t>(code)];
        if (charset.holds(character)) {
            glyph = {character, false};
        } else if (const char letter = LineDrawingLetter(byte)) {
            glyph = {static_cast<char32_t>(letter), true};
        } else if (const auto nearest = charset.nearest(character);
                   nearest && *nearest >= 0x20 && charset.holds(*nearest)) {
            glyph = {*nearest, false};
        } else {
            glyph = {U'?', false};
        }
    }
    return glyphs;
}

bool HoldsEveryBoxGlyph(const CharsetView& charset) {
    for (int code = FirstBoxGlyph; code <= LastBoxGlyph; ++code)
        if (!charset.holds(Cp437CodePoint(static_cast<std::uint8_t>(code)))) return false;
    return true;
}
