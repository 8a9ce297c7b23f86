#pragma once
// The signals of a terminal program. A stop signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT and
// every other catchable one that would end the process, the real-time signals included)
// ends the run by unwinding it; SIGTSTP (Ctrl-Z) suspends it; a resize or a continue after
// a stop redraws the screen.
// The handlers only take note and wake the machine's wait through a pipe; the machine
// acts at its next call.

#include "platform/Errors.h" // TerminalSignal

#include <utility>
#include <vector>

#include <signal.h>

class TerminalSignals {
  public:
    // Installs the handlers (before curses starts, so that curses leaves these signals to
    // us) and ignores SIGPIPE. Throws Failure when the pipe cannot be made.
    void Install();
    // Puts the handlers found back, then closes the pipe.
    void Remove();

    // Becomes readable when a signal has come.
    int WakeDescriptor() const;

    // What has come since the last call.
    struct Notes {
        int stop = 0;         // the stop signal that ends the run, 0 for none
        bool suspend = false; // SIGTSTP: the terminal is to be given back until a continue
        bool redraw = false;  // a resize or a continue: the screen is laid out afresh
    };
    Notes Take();

    // Stops the process as SIGTSTP does by default; returns once it is continued (at once
    // where no shell could continue it: an orphaned process group is not stopped).
    void StopUntilContinued();

    // True once a stop signal has come (a wait ends early then).
    static bool StopPending();
    // The terminal went away: ends the run as a hang-up (or the stop signal already come).
    [[noreturn]] static void HangUp();

  private:
    // Each signal handled, with the action it had before.
    std::vector<std::pair<int, struct sigaction>> saved;
};
