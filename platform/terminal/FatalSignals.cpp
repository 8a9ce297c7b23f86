#include "platform/terminal/FatalSignals.h"

#include "platform/NewEmptyFile.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

struct FatalSignal {
    int signal;
    const char* line; // written whole from the handler
};

constexpr FatalSignal FatalSignals[] = {
    {SIGSEGV, "tapolog: ended by SIGSEGV (a memory fault)\n"},
    {SIGBUS, "tapolog: ended by SIGBUS (a bus error)\n"},
    {SIGILL, "tapolog: ended by SIGILL (an illegal instruction)\n"},
    {SIGFPE, "tapolog: ended by SIGFPE (an arithmetic fault)\n"},
    {SIGABRT, "tapolog: ended by SIGABRT (aborted)\n"},
    {SIGTRAP, "tapolog: ended by SIGTRAP (a trap)\n"},
    {SIGSYS, "tapolog: ended by SIGSYS (a bad system call)\n"},
};

// Attributes off, cursor shown, bracketed paste and mouse reports off, out of the alternate
// screen.
constexpr char GiveBackTerminal[] =
    "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1006l\x1b[?1000l\x1b[?1049l\r\n";

termios savedModes{};
volatile std::sig_atomic_t terminalHeld = 0;

void WriteWhole(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, bytes, count);
        if (put <= 0) return; // nothing more can be done from here
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
}

extern "C" void OnFatalSignal(int signal) {
    if (terminalHeld) {
        terminalHeld = 0;
        WriteWhole(STDOUT_FILENO, GiveBackTerminal, sizeof GiveBackTerminal - 1);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    }
    for (const FatalSignal& fatal : FatalSignals)
        if (fatal.signal == signal) WriteWhole(STDERR_FILENO, fatal.line, std::strlen(fatal.line));
    // A data file this run made and never filled is not left behind.
    RemoveNewEmptyFile();
    // The handler was reset on entry and the signal is not held back: this ends the process
    // with the default action, a core dump where the limits allow one.
    ::raise(signal);
}

} // namespace

void InstallFatalSignalHandlers(const termios& lineModes) {
    savedModes = lineModes;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const FatalSignal& fatal : FatalSignals) ::sigaction(fatal.signal, &action, nullptr);
}

void HoldTerminalForFatalSignals(bool held) {
    terminalHeld = held ? 1 : 0;
}
