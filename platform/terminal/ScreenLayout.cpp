#include "platform/terminal/ScreenLayout.h"

#include "platform/TextScreen.h"

bool ScreenPlacement::Covers(int row, int column) const {
    return !tooSmall && row >= top && row < top + ScreenRows && column >= left &&
           column < left + ScreenColumns;
}

ScreenPlacement PlaceScreen(int terminalRows, int terminalColumns) {
    ScreenPlacement placement;
    placement.tooSmall = terminalRows < ScreenRows || terminalColumns < ScreenColumns;
    if (placement.tooSmall) return placement;
    placement.top = (terminalRows - ScreenRows) / 2;
    placement.left = (terminalColumns - ScreenColumns) / 2;
    return placement;
}

std::vector<std::string> SizeNoticeLines(int terminalRows, int terminalColumns) {
    const std::string notice = "Tapolog needs a terminal of at least 80 x 25; this one is " +
                               std::to_string(terminalColumns) + " x " +
                               std::to_string(terminalRows) + ". Please enlarge it.";
    std::vector<std::string> lines;
    const std::size_t width =
        terminalColumns > 2 ? static_cast<std::size_t>(terminalColumns - 2) : 1;
    std::string line;
    std::size_t at = 0;
    while (at < notice.size()) {
        std::size_t end = notice.find(' ', at);
        if (end == std::string::npos) end = notice.size();
        const std::string word = notice.substr(at, end - at);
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
