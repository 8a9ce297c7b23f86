#include "platform/terminal/TerminalSignals.h"

#include "platform/Errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Every signal whose default action ends the process and that may be caught (SIGSEGV and
// the like aside: the program cannot go on after them), then the ones that redraw or
// suspend. The real-time signals, which end a process too, are added when installing.
constexpr int HandledSignals[] = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGTSTP,   SIGWINCH,  SIGCONT,
};

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;

char NoteFor(int signal) {
    switch (signal) {
    case SIGWINCH:
    case SIGCONT:
        return 'w';
    case SIGTSTP:
        return 'z';
    default:
        return 's';
    }
}

extern "C" void RecordSignal(int signal) {
    const int savedErrno = errno;
    const char note = NoteFor(signal);
    if (note == 's' && stopSignal == 0) stopSignal = signal;
    if (signalPipe[1] >= 0) [[maybe_unused]]
        const auto written = write(signalPipe[1], &note, 1);
    errno = savedErrno;
}

void Catch(int signal, struct sigaction* saved, void (*handler)(int) = RecordSignal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal, &action, saved);
}

} // namespace

void TerminalSignals::Install() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Failure(std::string("cannot create a pipe: ") + std::strerror(errno));
    stopSignal = 0;
    saved.clear();
    const auto catchOne = [&](int signal) {
        saved.push_back({signal, {}});
        Catch(signal, &saved.back().second);
    };
    for (const int signal : HandledSignals) catchOne(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchOne(signal);
    // A broken pipe or socket (a print scheduler gone mid-job) is a failed write, never
    // the end of the run.
    saved.push_back({SIGPIPE, {}});
    Catch(SIGPIPE, &saved.back().second, SIG_IGN);
}

// Handlers first: they write to the pipe.
void TerminalSignals::Remove() {
    for (const auto& [signal, action] : saved) sigaction(signal, &action, nullptr);
    saved.clear();
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

int TerminalSignals::WakeDescriptor() const {
    return signalPipe[0];
}

TerminalSignals::Notes TerminalSignals::Take() {
    Notes notes;
    char taken[64];
    for (;;) {
        const ssize_t got = read(signalPipe[0], taken, sizeof taken);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            notes.redraw |= taken[i] == 'w';
            notes.suspend |= taken[i] == 'z';
        }
    }
    notes.stop = stopSignal;
    return notes;
}

void TerminalSignals::StopUntilContinued() {
    struct sigaction ours {};
    Catch(SIGTSTP, &ours, SIG_DFL);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

bool TerminalSignals::StopPending() {
    return stopSignal != 0;
}

void TerminalSignals::HangUp() {
    if (stopSignal == 0) stopSignal = SIGHUP;
    throw TerminalSignal{stopSignal};
}
