#pragma once
// The terminal taken over and given back: its line modes saved, the locale taken (UTF-8
// under C and POSIX), a terminal type that can address the cursor and draw boxes in that
// locale, curses started on it (raw keys but
// the terminal's own signal keys, no echo, hidden cursor, alternate screen, bracketed
// paste, mouse reports), and everything as it was found at the end and while suspended.

#include <termios.h>

struct screen;

// Whether the terminal is asked for mouse reports, given TAPOLOG_MOUSE and TERM (either
// null when not set): not when the setting is "off", which leaves the terminal's own
// selection alone, nor on the Linux console, whose reports would take the console's
// selection away; otherwise yes, and a terminal that has no mouse ignores the request.
bool MouseReporting(const char* setting, const char* term);

class TerminalModes {
  public:
    // Saves the line modes and takes the locale. Throws TerminalRefused when standard
    // input or output is not a terminal.
    void Check();
    // Starts curses on the terminal. Throws TerminalRefused naming what is missing when
    // the terminal's type is not set, not known, or cannot address the cursor, or when
    // neither the locale's character set nor the terminal can draw boxes.
    void Start();
    // Gives the terminal back as Check found it, in two steps so that what curses does not
    // know of can be undone between them: curses ends (its output flushed), then the line
    // modes are put back. Safe to call more than once.
    void EndCurses();
    void GiveBack();

    // Gives the terminal back for a suspension (after EndCurses), and takes it again.
    void Suspend();
    void Continue();
    // After a stop from outside the shell may have changed the line modes: ours again.
    void Resume();

    bool Active() const { return active; }
    // The line modes as Check found them.
    const termios& Saved() const { return saved; }

  private:
    bool active = false;
    bool mouse = false; // mouse reports asked for
    termios saved{};
    struct screen* curses = nullptr;
};
