#pragma once
// The signals a fault raises (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, also from
// std::terminate, SIGTRAP and SIGSYS), after which the program cannot go on: their
// handler gives the terminal back with nothing but async-signal-safe calls (the alternate
// screen left, the cursor shown, attributes reset, bracketed paste off, the line modes as
// they were found), says in one line which signal ended the run, and raises the signal
// again with its default action (a data file the run made and left empty removed first), so that a
// core dump is still made.

#include <termios.h>

// Installs the handler for each of those signals. The line modes are put back from the
// copy, while the terminal is held.
void InstallFatalSignalHandlers(const termios& lineModes);
// Whether the terminal is held now: while it is not (given back at the end, suspended), the
// handler only names the signal.
void HoldTerminalForFatalSignals(bool held);
