#pragma once
// The PC screen on the terminal: laid out in the terminal's size, only the cells that
// changed drawn, frames in quick succession shown together, the cursor where the screen
// has it and in its shape (a hidden cursor on the screen's focus). Needs curses started.

#include "platform/TextScreen.h"
#include "platform/terminal/CellPainter.h"
#include "platform/terminal/CursorShape.h"
#include "platform/terminal/ScreenLayout.h"

#include <array>
#include <chrono>
#include <cstdint>

class ScreenOutput {
  public:
    // Sets up the colours and the cursor shape control; nothing is drawn yet.
    void SetUp(CursorShapeControl shapeControl);

    // Takes the screen as it now stands; it is shown now or, when the last frame went out
    // only just before, with the next refresh.
    void Show(const TextScreen& screen);
    // Shows what is owed, at once or (onlyWhenDue) once the frame interval has passed.
    void RefreshIfOwed(bool onlyWhenDue = false);

    // Takes the terminal's size and draws everything afresh: the screen or the size notice.
    void Layout();
    bool LaidOut() const { return laidOut; }
    bool TooSmall() const { return placement.tooSmall; }
    // The PC screen's cell that the terminal cell (0-based) shows, as last laid out.
    std::optional<std::pair<int, int>> PcCell(int row, int column) const {
        return placement.PcCell(row, column);
    }

    // The terminal's cursor may have been reset from outside (after a stop, on resume).
    void ForgetCursor();
    // Gives the terminal its own cursor shape back.
    void ResetCursorShape() { shape.Reset(); }

  private:
    // Places the screen in the terminal's size as last taken and draws everything afresh.
    void Arrange();
    void DrawCells();
    void DrawBorder(int border);
    void DrawSizeNotice();
    void Refresh();

    CellPainter painter;
    CursorShapeSender shape;

    int terminalRows = 0, terminalColumns = 0;
    ScreenPlacement placement;
    bool laidOut = false; // nothing is drawn before the program first uses the terminal
    int borderDrawn = -1;

    // What was last shown, and what of it the curses window holds.
    TextScreen last;
    bool anyShown = false;
    std::array<std::uint32_t, ScreenCells> drawn{};
    bool cursorVisible = false;
    bool refreshOwed = false;
    std::chrono::steady_clock::time_point lastRefresh{};
};
