#pragma once
// Where the 80 x 25 PC screen stands in a terminal of any size: centred in a larger one
// (the surplus in the border colour); on exactly 24 rows without one row that holds only
// a rule (row 2, under the header, or else row 24); in a smaller one not at all, which
// shows the size notice instead. Pure arithmetic; no terminal access.

#include "platform/TextScreen.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ScreenPlacement {
    bool tooSmall = false;
    int rowsNeeded = ScreenRows - 1; // for the size notice
    int top = 0, left = 0;           // the terminal row and column (0-based) of the corner
    int leftOut = 0;                 // the PC row (1-25) not shown, 0 when all are

    // The terminal row (0-based) of the PC screen's row (1-25); -1 for the row left out.
    int TerminalRow(int pcRow) const;
    // True when the terminal cell (0-based) shows part of the PC screen.
    bool Covers(int row, int column) const;
    // The PC screen's cell (row 1-25, column 1-80) the terminal cell (0-based) shows;
    // nothing for a cell outside it.
    std::optional<std::pair<int, int>> PcCell(int row, int column) const;
    bool operator==(const ScreenPlacement&) const = default;
};

ScreenPlacement PlaceScreen(int terminalRows, int terminalColumns, const TextScreen& screen);

// The size notice for a terminal of the size, word-wrapped to its width, one line each.
std::vector<std::string> SizeNoticeLines(const ScreenPlacement& placement, int terminalRows,
                                         int terminalColumns);
