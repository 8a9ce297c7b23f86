#pragma once
// The curses colour pairs of the 16 text-mode foregrounds on the 8 backgrounds and of
// the border colours, at whatever depth the terminal has: 24-bit colour (the VGA values),
// 16 colours (the terminal's palette), 8 (the bright ones then bold), or none (the
// monochrome adapter's look, also with NO_COLOR set).

#include "platform/terminal/CellStyle.h"

class ColourPairs {
  public:
    // Starts the terminal's colours and defines every pair; needs curses started.
    void SetUp();

    ColourDepth Depth() const { return depth; }
    // The pair of a foreground (0-15) on a background (0-7); 0 without colours.
    short For(int foreground, int background) const;
    // The pair that fills a cell with the border colour (0-15); 0 without colours.
    short Border(int border) const;
    // Light grey on light grey borrowed another pair: cells of it must show blank.
    bool LostCombination(int foreground, int background) const;

  private:
    ColourDepth depth = ColourDepth::Mono;
    bool pairsShort = false; // 63 usable pairs for 64 combinations: light grey on light grey lost
};
