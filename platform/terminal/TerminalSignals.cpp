#include "platform/terminal/TerminalSignals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 4> StopSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 2> RedrawSignals = {SIGWINCH, SIGCONT};

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;

// A resize, or a continue after the process was stopped from outside: the screen is laid
// out and drawn afresh.
bool Redraws(int signal) {
    return signal == SIGWINCH || signal == SIGCONT;
}

extern "C" void RecordSignal(int signal) {
    const int savedErrno = errno;
    if (!Redraws(signal) && stopSignal == 0) stopSignal = signal;
    if (signalPipe[1] >= 0) {
        const char note = Redraws(signal) ? 'w' : 's';
        [[maybe_unused]] const auto written = write(signalPipe[1], &note, 1);
    }
    errno = savedErrno;
}

} // namespace

void TerminalSignals::Install() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = RecordSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &action, &savedStopActions[i]);
    for (std::size_t i = 0; i < RedrawSignals.size(); ++i)
        sigaction(RedrawSignals[i], &action, &savedRedrawActions[i]);
}

// Handlers first: they write to the pipe.
void TerminalSignals::Remove() {
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &savedStopActions[i], nullptr);
    for (std::size_t i = 0; i < RedrawSignals.size(); ++i)
        sigaction(RedrawSignals[i], &savedRedrawActions[i], nullptr);
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

int TerminalSignals::WakeDescriptor() const {
    return signalPipe[0];
}

bool TerminalSignals::TakeNotes() {
    bool redraw = false;
    char notes[64];
    for (;;) {
        const ssize_t got = read(signalPipe[0], notes, sizeof notes);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) redraw |= notes[i] == 'w';
    }
    if (stopSignal != 0) throw TerminalSignal{stopSignal};
    return redraw;
}

bool TerminalSignals::StopPending() {
    return stopSignal != 0;
}

void TerminalSignals::HangUp() {
    if (stopSignal == 0) stopSignal = SIGHUP;
    throw TerminalSignal{stopSignal};
}
