/*
 * Fits the PC screen into the terminal's size and converts between PC cells, counted from 1, and
 * terminal cells, counted from 0. PlaceScreen makes the placement, and the conversions read its
 * corner and left-out row, so they hold only until the size or the screen's content calls for a
 * new one. When the screen does not fit, SizeNoticeLines words the notice from the same placement.
 */
#include "platform/terminal/ScreenLayout.h"

#include "platform/Glyph.h"

namespace {

// The glyphs a rule is drawn with, and the blanks beside it.
bool RuleCode(std::uint8_t code) {
    return code == static_cast<std::uint8_t>(Glyph::DoubleRule) ||
           code == static_cast<std::uint8_t>(Glyph::SingleRule);
}

bool BlankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

// True when the PC row holds nothing but a double or single rule on black.
bool RowIsOnlyARule(const TextScreen& screen, int row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        const std::uint8_t code = screen.CharAt(row, column);
        if (RuleCode(code)) continue;
        // A blank shows only its background, so its foreground colour does not matter; a row of
        // nothing but blanks on black passes too.
        if (!BlankCode(code) || AttributeBackground(screen.AttributeAt(row, column)) != 0)
            return false;
    }
    return true;
}

} // namespace

int ScreenPlacement::TerminalRow(int pcRow) const {
    // With top 0 and row 2 left out, PC row 1 lands on terminal row 0 and PC row 3 on row 1.
    if (leftOut == 0 || pcRow < leftOut) return top + pcRow - 1;
    if (pcRow == leftOut) return -1;
    return top + pcRow - 2;
}

bool ScreenPlacement::Covers(int row, int column) const {
    const int rows = leftOut == 0 ? ScreenRows : ScreenRows - 1;
    return !tooSmall && row >= top && row < top + rows && column >= left &&
           column < left + ScreenColumns;
}

std::optional<std::pair<int, int>> ScreenPlacement::PcCell(int row, int column) const {
    if (!Covers(row, column)) return std::nullopt;
    int pcRow = row - top + 1;
    // Undoes the shift in TerminalRow: with top 0 and row 2 left out, terminal row 1 first gives
    // 2, then 3.
    if (leftOut != 0 && pcRow >= leftOut) ++pcRow;
    return std::pair{pcRow, column - left + 1};
}

ScreenPlacement PlaceScreen(int terminalRows, int terminalColumns, const TextScreen& screen) {
    ScreenPlacement placement;
    if (terminalColumns < ScreenColumns || terminalRows < ScreenRows - 1) {
        placement.tooSmall = true;
        return placement;
    }
    // An odd surplus puts the extra column on the right: 85 columns give left 2 and leave 3
    // beyond.
    placement.left = (terminalColumns - ScreenColumns) / 2;
    if (terminalRows >= ScreenRows) {
        placement.top = (terminalRows - ScreenRows) / 2;
        return placement;
    }
    // One row short: the rule under the header goes, or else the one above the legend.
    if (RowIsOnlyARule(screen, 2)) {
        placement.leftOut = 2;
    } else if (RowIsOnlyARule(screen, ScreenRows - 1)) {
        placement.leftOut = ScreenRows - 1;
    } else {
        placement.tooSmall = true;
        placement.rowsNeeded = ScreenRows;
        placement.left = 0;
    }
    return placement;
}

std::vector<std::string> SizeNoticeLines(const ScreenPlacement& placement, int terminalRows,
                                         int terminalColumns) {
    const std::string notice =
        "Tapolog needs a terminal of at least 80 x " + std::to_string(placement.rowsNeeded) +
        (placement.rowsNeeded == ScreenRows ? " for this screen" : "") + "; this one is " +
        std::to_string(terminalColumns) + " x " + std::to_string(terminalRows) +
        ". Please enlarge it, or press q or Ctrl-C to quit.";
    std::vector<std::string> lines;
    const std::size_t width =
        terminalColumns > 2 ? static_cast<std::size_t>(terminalColumns - 2) : 1;
    std::string line;
    std::size_t at = 0;
    while (at < notice.size()) {
        std::size_t end = notice.find(' ', at);
        if (end == std::string::npos) end = notice.size();
        const std::string word = notice.substr(at, end - at);
        // The 1 counts the joining space. A word wider than the width still gets a line to itself,
        // uncut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
