#pragma once
// The signals of a terminal program. A stop signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) ends
// the run by unwinding it; a resize or a continue after a stop from outside redraws the
// screen. The handlers only take note and wake the machine's wait through a pipe; the
// machine acts at its next call.

#include "platform/Errors.h" // TerminalSignal

#include <array>

#include <signal.h>

class TerminalSignals {
  public:
    // Installs the handlers (before curses starts, so that curses leaves these signals to
    // us). Throws std::runtime_error when the pipe cannot be made.
    void Install();
    // Puts the handlers found back, then closes the pipe.
    void Remove();

    // Becomes readable when a signal has come.
    int WakeDescriptor() const;

    // Takes the notes: throws TerminalSignal once a stop signal has come; true when the
    // screen must be laid out and drawn afresh (a resize, a continue).
    bool TakeNotes();

    // True once a stop signal has come (a wait ends early then).
    static bool StopPending();
    // The terminal went away: ends the run as a hang-up (or the stop signal already come).
    [[noreturn]] static void HangUp();

  private:
    std::array<struct sigaction, 4> savedStopActions{};
    std::array<struct sigaction, 2> savedRedrawActions{};
};
