#pragma once
// Where the 80 x 25 PC screen stands in a terminal of any size: centred in a larger one
// (the surplus in the border colour), or not at all in a smaller one, which shows the size
// notice instead. Pure arithmetic; no terminal access.

#include <string>
#include <vector>

struct ScreenPlacement {
    bool tooSmall = false;
    int top = 0, left = 0; // the terminal row and column (0-based) of the screen's corner

    // The terminal row (0-based) of the PC screen's row (1-25).
    int TerminalRow(int pcRow) const { return top + pcRow - 1; }
    // True when the terminal cell (0-based) shows part of the PC screen.
    bool Covers(int row, int column) const;
};

ScreenPlacement PlaceScreen(int terminalRows, int terminalColumns);

// The size notice for a terminal of the size, word-wrapped to its width, one line each.
std::vector<std::string> SizeNoticeLines(int terminalRows, int terminalColumns);
