#include "platform/terminal/TerminalMachine.h"

#include "platform/Cp437.h"
#include "platform/cups/CupsPrinter.h"
#include "platform/terminal/CellStyle.h"
#include "platform/terminal/CursorShape.h"
#include "platform/terminal/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

namespace {

using Clock = std::chrono::steady_clock;

// Frames drawn closer together than this are shown together (long operations present
// the screen at every step); the last one is always shown before a wait.
constexpr auto RefreshInterval = std::chrono::milliseconds(15);
constexpr auto EscapeTimeout = std::chrono::milliseconds(KeyDecoder::EscapeTimeoutMs);
constexpr double SecondsPerTick = 1.0 / 18.2;

// --- Signals: the handler only records and wakes the poll through a pipe. ---------------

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

// The machine that holds the terminal, so that a crash through std::terminate still
// gives the terminal back.
TerminalMachine* activeMachine = nullptr;
std::terminate_handler previousTerminate = nullptr;

void RestoreThenTerminate() {
    if (activeMachine) activeMachine->Restore();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void HangUp() {
    if (stopSignal == 0) stopSignal = SIGHUP;
    throw TerminalSignal{stopSignal};
}

} // namespace

struct TerminalMachine::State {
    bool active = false;
    std::chrono::steady_clock::time_point lastBell{}; // when the bell last rang
    termios savedTermios{};
    SCREEN* screen = nullptr;
    std::array<struct sigaction, StopSignals.size()> savedStopActions{};
    std::array<struct sigaction, RedrawSignals.size()> savedRedrawActions{};

    // The look of the cells.
    ColourDepth depth = ColourDepth::Mono;
    bool pairsShort = false; // 63 usable pairs for 64 combinations: light grey on light grey lost
    std::array<wchar_t, 256> glyphs{};
    std::array<attr_t, 256> attributes{};
    std::array<short, 256> pairs{};
    std::array<bool, 256> blank{};

    // The layout: the screen's top-left corner in the terminal, or the size notice.
    int terminalRows = 0, terminalColumns = 0;
    int top = 0, left = 0;
    bool tooSmall = false;
    bool laidOut = false; // nothing is drawn before the program first uses the terminal
    int borderDrawn = -1;

    // What was last presented, and what of it the curses window holds.
    TextScreen last;
    bool anyPresented = false;
    std::array<std::uint32_t, ScreenCells> drawn{};
    bool cursorVisible = false;
    std::string_view shapeSent;
    bool refreshOwed = false;
    Clock::time_point lastRefresh{};

    CursorShapeControl shapeControl = CursorShapeControl::None;
    bool shapeChanged = false;

    KeyDecoder decoder;
    Clock::time_point lastInput{};
    LockState locks;
    std::unique_ptr<PrinterPort> printer;

    short PairFor(int foreground, int background) const;
    void SetUpColours();
    void BuildCellTables();
    void PutCell(int row, int column, std::uint16_t cell);
    void DrawBorder(int border);
    void DrawSizeNotice();
    void DrawCells();
    void WriteCursorShape(std::string_view sequence);
    void Refresh();
    void RefreshIfOwed();
    void Layout();
    void InstallSignalHandlers();
    void RemoveSignalHandlers();
    void CheckSignals();
    void ReadInput(std::vector<KeyEvent>& keys);
};

// Colour pairs for every foreground and background, numbered from 1 (pair 0 is the
// terminal's own default). A terminal of exactly 64 pairs is one short: light grey on light
// grey, the one combination no screen writes text in, borrows black on light grey.
short TerminalMachine::State::PairFor(int foreground, int background) const {
    if (depth == ColourDepth::Sixteen) return static_cast<short>(1 + background * 16 + foreground);
    int index = background * 8 + (foreground & 7);
    if (pairsShort && index == 63) index = 7 * 8;
    return static_cast<short>(index + 1);
}

void TerminalMachine::State::SetUpColours() {
    const char* noColor = std::getenv("NO_COLOR");
    if ((noColor && *noColor) || !has_colors()) return;
    if (start_color() != OK) return;
    use_default_colors();
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8 + 16) {
        depth = ColourDepth::Sixteen;
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 16; ++foreground)
                init_pair(PairFor(foreground, background),
                          static_cast<short>(AnsiColour(foreground)),
                          static_cast<short>(AnsiColour(background)));
        // The border can be any of the 16 colours.
        for (int border = 0; border < 16; ++border)
            init_pair(static_cast<short>(1 + 128 + border), static_cast<short>(AnsiColour(border)),
                      static_cast<short>(AnsiColour(border)));
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        depth = ColourDepth::Eight;
        pairsShort = COLOR_PAIRS == 64;
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 8; ++foreground) {
                if (pairsShort && foreground == 7 && background == 7) continue;
                init_pair(PairFor(foreground, background),
                          static_cast<short>(AnsiColour(foreground)),
                          static_cast<short>(AnsiColour(background)));
            }
    }
}

void TerminalMachine::State::BuildCellTables() {
    for (int code = 0; code < 256; ++code)
        glyphs[code] = static_cast<wchar_t>(Cp437CodePoint(static_cast<std::uint8_t>(code)));
    for (int attribute = 0; attribute < 256; ++attribute) {
        const CellStyle style = StyleForAttribute(static_cast<std::uint8_t>(attribute), depth);
        attr_t attrs = A_NORMAL;
        if (style.bold) attrs |= A_BOLD;
        if (style.blink) attrs |= A_BLINK;
        if (style.reverse) attrs |= A_REVERSE;
        if (style.underline) attrs |= A_UNDERLINE;
        short pair = 0;
        bool invisible = style.blank;
        if (depth != ColourDepth::Mono) {
            const int foreground = AttributeForeground(static_cast<std::uint8_t>(attribute));
            const int background = AttributeBackground(static_cast<std::uint8_t>(attribute));
            pair = PairFor(foreground, background);
            // Light grey on light grey shows nothing, whatever pair it borrows.
            if (pairsShort && foreground == 7 && background == 7) invisible = true;
        }
        attributes[attribute] = attrs;
        pairs[attribute] = pair;
        blank[attribute] = invisible;
    }
}

void TerminalMachine::State::PutCell(int row, int column, std::uint16_t cell) {
    const auto code = static_cast<std::uint8_t>(cell & 0xFF);
    const auto attribute = static_cast<std::uint8_t>(cell >> 8);
    wchar_t text[2] = {blank[attribute] ? L' ' : glyphs[code], L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes[attribute], pairs[attribute], nullptr);
    mvwadd_wch(stdscr, top + row, left + column, &character);
}

// The surplus around the 80 x 25 screen, in the border colour.
void TerminalMachine::State::DrawBorder(int border) {
    cchar_t blank;
    const wchar_t text[2] = {L' ', L'\0'};
    short pair = 0;
    if (depth == ColourDepth::Sixteen) pair = static_cast<short>(1 + 128 + (border & 15));
    if (depth == ColourDepth::Eight) pair = PairFor(7, border & 7);
    setcchar(&blank, text, A_NORMAL, pair, nullptr);
    for (int row = 0; row < terminalRows; ++row) {
        for (int column = 0; column < terminalColumns; ++column) {
            const bool inside = row >= top && row < top + ScreenRows && column >= left &&
                                column < left + ScreenColumns;
            if (!inside) mvwadd_wch(stdscr, row, column, &blank);
        }
    }
    borderDrawn = border;
}

void TerminalMachine::State::DrawSizeNotice() {
    const std::string notice = "Tapolog needs a terminal of at least 80 x 25; this one is " +
                               std::to_string(terminalColumns) + " x " +
                               std::to_string(terminalRows) + ". Please enlarge it.";
    // Word-wrapped to the width, each line centred, the block in the middle.
    std::vector<std::string> noticeLines;
    const std::size_t width =
        terminalColumns > 2 ? static_cast<std::size_t>(terminalColumns - 2) : 1;
    std::string line;
    std::size_t at = 0;
    while (at < notice.size()) {
        std::size_t end = notice.find(' ', at);
        if (end == std::string::npos) end = notice.size();
        const std::string word = notice.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            noticeLines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) noticeLines.push_back(line);
    attrset(A_NORMAL);
    erase();
    const int first = std::max(0, (terminalRows - static_cast<int>(noticeLines.size())) / 2);
    for (std::size_t i = 0; i < noticeLines.size(); ++i) {
        const int column =
            std::max(0, (terminalColumns - static_cast<int>(noticeLines[i].size())) / 2);
        mvaddnstr(first + static_cast<int>(i), column, noticeLines[i].c_str(), terminalColumns);
    }
}

void TerminalMachine::State::WriteCursorShape(std::string_view sequence) {
    if (sequence.empty() || sequence == shapeSent) return;
    WriteAll(STDOUT_FILENO, sequence);
    shapeSent = sequence;
    shapeChanged = true;
}

void TerminalMachine::State::Refresh() {
    const bool showCursor = anyPresented && !tooSmall && last.cursorVisible;
    if (showCursor) {
        const int row = std::clamp(last.cursorRow, 1, ScreenRows) - 1;
        const int column = std::clamp(last.cursorColumn, 1, ScreenColumns) - 1;
        wmove(stdscr, top + row, left + column);
    }
    // Hidden before the frame is drawn, shown once it stands.
    if (!showCursor && cursorVisible) curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    if (showCursor && !cursorVisible) {
        curs_set(1);
        shapeSent = {}; // making the cursor visible may reset its shape (the console's cnorm does)
    }
    cursorVisible = showCursor;
    // After curses has flushed its output, so the sequence is not mixed into it.
    if (showCursor)
        WriteCursorShape(CursorShapeSequence(shapeControl, last.cursorStart, last.cursorEnd));
    refreshOwed = false;
    lastRefresh = Clock::now();
}

void TerminalMachine::State::DrawCells() {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const int index = row * ScreenColumns + column;
            const std::uint16_t cell = last.cells[index];
            if (drawn[index] == cell) continue;
            PutCell(row, column, cell);
            drawn[index] = cell;
        }
    }
    if (borderDrawn != last.border) DrawBorder(last.border);
}

// Takes the terminal's size and lays the screen out in it again: centred, or the notice.
void TerminalMachine::State::Layout() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        if (size.ws_row != LINES || size.ws_col != COLS) resizeterm(size.ws_row, size.ws_col);
    }
    laidOut = true;
    terminalRows = LINES;
    terminalColumns = COLS;
    tooSmall = terminalRows < ScreenRows || terminalColumns < ScreenColumns;
    top = tooSmall ? 0 : (terminalRows - ScreenRows) / 2;
    left = tooSmall ? 0 : (terminalColumns - ScreenColumns) / 2;
    drawn.fill(0xFFFFFFFFu);
    borderDrawn = -1;
    clearok(curscr, TRUE);
    if (tooSmall) {
        DrawSizeNotice();
    } else {
        erase();
        DrawBorder(last.border);
        if (anyPresented) DrawCells();
    }
    Refresh();
}

void TerminalMachine::State::InstallSignalHandlers() {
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

// The handlers the program had before, then the pipe closed (handlers first: they write to it).
void TerminalMachine::State::RemoveSignalHandlers() {
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &savedStopActions[i], nullptr);
    for (std::size_t i = 0; i < RedrawSignals.size(); ++i)
        sigaction(RedrawSignals[i], &savedRedrawActions[i], nullptr);
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

// Drains the signal pipe: lays the screen out on first use, after a resize and after a
// continue, and throws once a stop signal has come.
void TerminalMachine::State::CheckSignals() {
    bool redraw = false;
    char notes[64];
    for (;;) {
        const ssize_t got = read(signalPipe[0], notes, sizeof notes);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) redraw |= notes[i] == 'w';
    }
    if (stopSignal != 0) throw TerminalSignal{stopSignal};
    if (redraw) {
        // After a stop from outside, the shell may have changed the terminal's modes.
        reset_prog_mode();
        curs_set(cursorVisible ? 1 : 0);
        shapeSent = {};
    }
    if (redraw || !laidOut) Layout();
}

// Reads every byte that has arrived into the decoder; a closed terminal is a hang-up.
void TerminalMachine::State::ReadInput(std::vector<KeyEvent>& keys) {
    char buffer[1024];
    for (int reads = 0; reads < 64; ++reads) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        if (!(input.revents & POLLIN)) HangUp();
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) HangUp();
        decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
        lastInput = Clock::now();
    }
}

void TerminalMachine::State::RefreshIfOwed() {
    if (refreshOwed) Refresh();
}

TerminalMachine::TerminalMachine() : state(std::make_unique<State>()) {
    State& s = *state;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("Tapolog needs a terminal: standard input and output must both "
                                 "be a terminal, not a pipe or a file");
    if (tcgetattr(STDIN_FILENO, &s.savedTermios) != 0)
        throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                                 std::strerror(errno));

    // The glyphs go out as UTF-8 whatever the locale says.
    std::setlocale(LC_ALL, "");
    if (!LocaleIsUtf8() && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");

    // Installed before curses starts, so that curses leaves these signals to us.
    s.InstallSignalHandlers();

    use_tioctl(TRUE);
    s.screen = newterm(nullptr, stdout, stdin);
    if (!s.screen) {
        const char* term = std::getenv("TERM");
        s.RemoveSignalHandlers();
        if (!term || !*term)
            throw std::runtime_error("TERM is not set, so the terminal's type is unknown");
        throw std::runtime_error(std::string("cannot use the terminal type '") + term + "'");
    }
    s.active = true;
    activeMachine = this;
    previousTerminate = std::set_terminate(RestoreThenTerminate);

    set_escdelay(KeyDecoder::EscapeTimeoutMs);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // the decoder reads the terminal's own bytes
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    curs_set(0);
    s.SetUpColours();
    s.BuildCellTables();

    const char* term = std::getenv("TERM");
    const char* ss = tigetstr(const_cast<char*>("Ss"));
    const bool hasSs = ss != nullptr && ss != reinterpret_cast<char*>(-1);
    s.shapeControl = DetectCursorShapeControl(term ? term : "", hasSs);

    s.printer = MakeCupsPrinter();
    s.last.border = 0;
}

TerminalMachine::~TerminalMachine() {
    Restore();
}

void TerminalMachine::Restore() {
    State& s = *state;
    if (!s.active) return;
    s.active = false;
    curs_set(1);
    attrset(A_NORMAL);
    endwin();
    if (s.shapeChanged) WriteAll(STDOUT_FILENO, CursorShapeReset(s.shapeControl));
    std::fflush(stdout);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &s.savedTermios);
    delscreen(s.screen);
    s.screen = nullptr;
    s.RemoveSignalHandlers();
    if (activeMachine == this) {
        activeMachine = nullptr;
        std::set_terminate(previousTerminate);
    }
}

void TerminalMachine::Present(const TextScreen& screen) {
    State& s = *state;
    if (!s.active) return;
    s.CheckSignals();
    s.last = screen;
    s.anyPresented = true;
    if (s.tooSmall) return;
    s.DrawCells();
    if (Clock::now() - s.lastRefresh >= RefreshInterval)
        s.Refresh();
    else
        s.refreshOwed = true;
}

void TerminalMachine::PollKeys(std::vector<KeyEvent>& into) {
    State& s = *state;
    if (!s.active) return;
    s.CheckSignals();
    std::vector<KeyEvent> keys;
    s.ReadInput(keys);
    if (s.decoder.Pending() && Clock::now() - s.lastInput >= EscapeTimeout) s.decoder.Flush(keys);
    if (s.refreshOwed && Clock::now() - s.lastRefresh >= RefreshInterval) s.Refresh();
    // Nothing typed while the terminal is too small acts.
    if (!s.tooSmall) into.insert(into.end(), keys.begin(), keys.end());
}

void TerminalMachine::WaitForKeys() {
    State& s = *state;
    if (!s.active) return;
    s.CheckSignals();
    s.RefreshIfOwed();
    int timeout = -1;
    if (s.decoder.Pending()) {
        const auto left = EscapeTimeout - (Clock::now() - s.lastInput);
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timeout = static_cast<int>(std::max<decltype(ms)>(ms, 0));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    s.CheckSignals();
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(fds[0].revents & POLLIN))
        HangUp();
}

void TerminalMachine::Play(SoundName name, std::span<const Tone> tones) {
    State& s = *state;
    if (s.active) {
        s.RefreshIfOwed();
        // The key click is silent; a warning rings the bell, but a burst of refusals (a
        // paste running into the end of a field) rings it once rather than hundreds of times.
        const auto now = std::chrono::steady_clock::now();
        if (name != SoundName::Click && now - s.lastBell >= std::chrono::milliseconds(100)) {
            beep();
            s.lastBell = now;
        }
    }
    // Only the standard beep is waited for, so that Beep returns when its tone is over;
    // the other sounds let the program go on while they play.
    if (name != SoundName::Beep) return;
    double ticks = 0;
    for (const Tone& tone : tones) ticks += std::max(1.0, std::round(tone.ticks * 32)) / 32;
    Sleep(ticks);
}

void TerminalMachine::Sleep(double ticks) {
    State& s = *state;
    if (s.active) s.RefreshIfOwed();
    if (!(ticks > 0)) return;
    const double seconds = ticks * SecondsPerTick;
    timespec request{};
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    timespec remaining{};
    // A resize does not cut the wait short; a stop signal does (the next key read throws).
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR && stopSignal == 0)
        request = remaining;
}

LockState TerminalMachine::Locks() {
    return state->locks;
}

void TerminalMachine::ClearLocks() {
    state->locks = LockState{};
}

bool TerminalMachine::PrinterOpen(const char* title) {
    return state->printer->Open(title);
}

bool TerminalMachine::PrinterSend(std::uint8_t byte) {
    return state->printer->Send(byte);
}

bool TerminalMachine::PrinterClose() {
    return state->printer->Close();
}

DateTime TerminalMachine::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min};
}
