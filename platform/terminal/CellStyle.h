#pragma once
// How a text-mode attribute byte looks on a terminal: the 16 PC colours on the terminal's
// palette (bright ones through bold where it has only 8), or the monochrome adapter's
// look (normal, bright, reverse, underline, invisible) where it has no colours.

#include <cstdint>

enum class ColourDepth { Mono, Eight, Sixteen };

struct CellStyle {
    int foreground = -1; // terminal palette index; -1 the terminal's default
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool blank = false; // nothing of the character shows (black on black)
};

// The terminal palette index of PC colour 0-15 (the PC counts blue as 1, ANSI red as 1).
int AnsiColour(int pcColour);

CellStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth);
