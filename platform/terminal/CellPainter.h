#pragma once
// Draws PC cells into the curses window: each code page 437 byte as its glyph (in the
// locale's character set or the terminal's line-drawing set), each attribute byte as its
// colour pair and video attributes, worked out once for all 256.

#include "platform/terminal/ColourPairs.h"

#include <array>
#include <cstdint>

class CellPainter {
  public:
    // Sets up the colours and the tables; needs curses started in the locale.
    void SetUp();

    // Puts the cell (character in the low byte, attribute in the high) at the window's
    // row and column.
    void Put(int row, int column, std::uint16_t cell) const;
    // Fills the window's cell with the border colour.
    void PutBorder(int row, int column, int border) const;

  private:
    ColourPairs colours;
    std::array<wchar_t, 256> glyphs{};
    std::array<bool, 256> lineDrawing{};    // the glyph is a letter of the line-drawing set
    std::array<unsigned, 256> attributes{}; // curses attr_t
    std::array<short, 256> pairs{};
    std::array<bool, 256> blank{};
};
