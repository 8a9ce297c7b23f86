#include "platform/terminal/ScreenOutput.h"

#include "platform/terminal/Curses.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Frames drawn closer together than this are shown together (long operations present
// the screen at every step); the last one is always shown before a wait.
constexpr auto RefreshInterval = std::chrono::milliseconds(15);

} // namespace

void ScreenOutput::SetUp(CursorShapeControl shapeControl) {
    painter.SetUp();
    shape = CursorShapeSender(shapeControl);
    last.border = 0;
}

void ScreenOutput::Show(const TextScreen& screen) {
    last = screen;
    anyShown = true;
    // On 24 rows the row left out may change with what the screen holds.
    if (laidOut && PlaceScreen(terminalRows, terminalColumns, last) != placement) {
        Arrange();
        return;
    }
    if (placement.tooSmall) return;
    DrawCells();
    if (Clock::now() - lastRefresh >= RefreshInterval)
        Refresh();
    else
        refreshOwed = true;
}

void ScreenOutput::RefreshIfOwed(bool onlyWhenDue) {
    if (!refreshOwed) return;
    if (onlyWhenDue && Clock::now() - lastRefresh < RefreshInterval) return;
    Refresh();
}

void ScreenOutput::ForgetCursor() {
    curs_set(cursorVisible ? 1 : 0);
    shape.Forget();
}

void ScreenOutput::Layout() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        if (size.ws_row != LINES || size.ws_col != COLS) resizeterm(size.ws_row, size.ws_col);
    }
    laidOut = true;
    terminalRows = LINES;
    terminalColumns = COLS;
    Arrange();
}

void ScreenOutput::Arrange() {
    placement = PlaceScreen(terminalRows, terminalColumns, last);
    drawn.fill(0xFFFFFFFFu);
    borderDrawn = -1;
    clearok(curscr, TRUE);
    if (placement.tooSmall) {
        DrawSizeNotice();
    } else {
        erase();
        DrawBorder(last.border);
        if (anyShown) DrawCells();
    }
    Refresh();
}

void ScreenOutput::DrawCells() {
    for (int row = 0; row < ScreenRows; ++row) {
        const int terminalRow = placement.TerminalRow(row + 1);
        if (terminalRow < 0) continue;
        for (int column = 0; column < ScreenColumns; ++column) {
            const int index = row * ScreenColumns + column;
            const std::uint16_t cell = last.cells[index];
            if (drawn[index] == cell) continue;
            painter.Put(terminalRow, placement.left + column, cell);
            drawn[index] = cell;
        }
    }
    if (borderDrawn != last.border) DrawBorder(last.border);
}

// The surplus around the screen, in the border colour.
void ScreenOutput::DrawBorder(int border) {
    for (int row = 0; row < terminalRows; ++row)
        for (int column = 0; column < terminalColumns; ++column)
            if (!placement.Covers(row, column)) painter.PutBorder(row, column, border);
    borderDrawn = border;
}

// The notice's lines centred, the block in the middle.
void ScreenOutput::DrawSizeNotice() {
    const std::vector<std::string> lines =
        SizeNoticeLines(placement, terminalRows, terminalColumns);
    attrset(A_NORMAL);
    erase();
    const int first = std::max(0, (terminalRows - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int column = std::max(0, (terminalColumns - static_cast<int>(lines[i].size())) / 2);
        mvaddnstr(first + static_cast<int>(i), column, lines[i].c_str(), terminalColumns);
    }
}

void ScreenOutput::Refresh() {
    const int row = placement.TerminalRow(std::clamp(last.cursorRow, 1, ScreenRows));
    const bool showCursor = anyShown && !placement.tooSmall && last.cursorVisible && row >= 0;
    if (showCursor) {
        const int column = std::clamp(last.cursorColumn, 1, ScreenColumns) - 1;
        wmove(stdscr, row, placement.left + column);
    } else if (anyShown && !placement.tooSmall &&
               TextScreen::Inside(last.focusRow, last.focusColumn)) {
        // The hidden cursor waits on what has focus, for screen readers to follow.
        const int focusRow = placement.TerminalRow(last.focusRow);
        if (focusRow >= 0) wmove(stdscr, focusRow, placement.left + last.focusColumn - 1);
    }
    // Hidden before the frame is drawn, shown once it stands.
    if (!showCursor && cursorVisible) curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    if (showCursor && !cursorVisible) {
        curs_set(1);
        shape.Forget(); // making the cursor visible may reset its shape (the console's cnorm does)
    }
    cursorVisible = showCursor;
    // After curses has flushed its output, so the sequence is not mixed into it.
    if (showCursor) shape.Send(last.cursorStart, last.cursorEnd);
    refreshOwed = false;
    lastRefresh = Clock::now();
}
