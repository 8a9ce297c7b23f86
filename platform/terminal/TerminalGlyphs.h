#pragma once
// How each code page 437 glyph reaches a terminal whose character set may lack it: as
// itself where the character set holds it, a box or block glyph (and the few other shapes
// the line-drawing set has) through the terminal's line-drawing set (terminfo acsc), the
// rest as the one character the character set gives for it, or '?'.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct TerminalGlyph {
    char32_t character = ' '; // the character sent, or the line-drawing set's letter
    bool lineDrawing = false; // sent through the line-drawing set (curses A_ALTCHARSET)
    bool operator==(const TerminalGlyph&) const = default;
};

// A character set as the glyphs need it: whether it holds a character, and the one
// character it stands in for another with (none when it has none, or only several).
struct CharsetView {
    std::function<bool(char32_t)> holds;
    std::function<std::optional<char32_t>(char32_t)> nearest;
};

// The letter of the line-drawing set that draws the code page 437 glyph, or its nearest
// shape there (a double line as the single one, a half block as the whole); 0 when the set
// has nothing like it.
char LineDrawingLetter(std::uint8_t code);

// The glyphs the screen cannot do without: the boxes, the rules and the blocks.
bool IsBoxOrBlockGlyph(std::uint8_t code);

// How each of the 256 glyphs goes out in the character set.
std::array<TerminalGlyph, 256> ChooseTerminalGlyphs(const CharsetView& charset);

// True when the character set holds every box and block glyph itself.
bool HoldsEveryBoxGlyph(const CharsetView& charset);
