#pragma once
// The text cursor's two shapes (underline for normal typing, a half block for insert)
// as the terminal can be told them: DECSCUSR for xterm-compatible terminals, the Linux
// console's own sequence, or not at all.

#include <string_view>

enum class CursorShapeControl { None, Decscusr, LinuxConsole };

// Which control the terminal understands: DECSCUSR where terminfo lists it (Ss) or the
// terminal's family is known to have it, the console's sequence for TERM=linux.
CursorShapeControl DetectCursorShapeControl(std::string_view term, bool terminfoHasSs);

// The sequence for the shape of PC cursor scan lines start to end (6-7 normal, 4-7 insert).
std::string_view CursorShapeSequence(CursorShapeControl control, int start, int end);

// The sequence that gives the terminal its own default shape back.
std::string_view CursorShapeReset(CursorShapeControl control);

// Sends the shape the screen's cursor has, only when it changes, and gives the terminal its
// own shape back at the end.
class CursorShapeSender {
  public:
    explicit CursorShapeSender(CursorShapeControl control = CursorShapeControl::None)
        : control(control) {}

    // Sends the shape of the scan lines unless it is the one last sent.
    void Send(int start, int end);
    // The terminal may have reset the shape (making the cursor visible does on the console).
    void Forget() { sent = {}; }
    // Gives the terminal its default shape back if any other was ever sent.
    void Reset();

  private:
    CursorShapeControl control;
    std::string_view sent;
    bool changed = false;
};
