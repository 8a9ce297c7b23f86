/*
 * Runs a program in a pseudo-terminal and plays the terminal for it, so that a test can type keys
 * and examine the screen. The constructor forks the child. Pump is the one place that reads its
 * output: it keeps the raw bytes in output and feeds them to libvterm, whose callbacks update the
 * cursor, mouse and bell state. There is no background reader, so the screen, the flags and output
 * stand still until a waiting method, or a Send that finds the terminal full, calls Pump. Reap
 * collects the child's end once, and WaitExit reports it.
 */
#include "tests/e2e/TerminalSession.h"

#include "tests/support/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The terminal's palette indices back to PC colours: the inverse of the order in which
// Tapolog emits them (PC blue 1 is the terminal's 4, PC red 4 the terminal's 1, ...).
constexpr std::array<int, 16> AnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// 24-bit colours in the ITU form that xterm's direct-colour terminfo sends (38:2::r:g:b)
// without the empty colour-space field, the one form libvterm reads (38:2:r:g:b).
std::string WithoutColourSpace(std::string_view bytes) {
    std::string out(bytes);
    for (const char* form : {"38:2::", "48:2::"}) {
        // Offset 4 is the first of the two adjoining colons: 38:2::10:20:30 becomes 38:2:10:20:30.
        // The form is then gone from that place, so searching on from the same position cannot
        // loop.
        for (std::size_t at = out.find(form); at != std::string::npos; at = out.find(form, at))
            out.erase(at + 4, 1);
    }
    return out;
}

// Packed as 0xRRGGBB, so red 255, green 128, blue 0 gives 0xFF8000; -1 means the cell's colour is
// not a 24-bit one.
int Rgb(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_RGB(&colour)) return -1;
    return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// Gives 0 to 15 for a palette colour (terminal index 4 gives PC blue, 1), -1 for the terminal's
// own default and -2 for anything else, such as a 24-bit colour or an index from 16 up. Defaults
// are tested first, since a default colour may also carry an index or RGB value.
int PcColour(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < AnsiToPc.size())
        return AnsiToPc[colour.indexed.idx];
    return -2;
}

// Lead byte first, then six bits to each continuation byte: U+2550, the double rule, becomes E2 95
// 90.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Every byte as the ISO-8859-1 character of its value (libvterm reads only UTF-8 beyond
// ASCII; its line-drawing set it keeps either way).
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    // The unsigned type matters: 0xE9 must arrive as 233 and become C3 A9, where a signed char
    // would be widened to a huge code point.
    for (unsigned char byte : bytes) AppendUtf8(out, byte);
    return out;
}

} // namespace

TerminalSession::TerminalSession(Options options)
    : rows(options.rows), columns(options.columns), latin1(options.latin1) {
    vterm = vterm_new(rows, columns);
    vterm_set_utf8(vterm, 1);
    // libvterm keeps this pointer for its callbacks, so the session must stay at one address for
    // its whole life.
    vterm_output_set_callback(vterm, OnOutput, this);
    screen = vterm_obtain_screen(vterm);
    // Without this libvterm has no alternate buffer to switch to, and AlternateScreen could not
    // follow the program.
    vterm_screen_enable_altscreen(screen, 1);
    // Static because libvterm stores the pointer and does not copy the table.
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = OnTermProp,
        .bell = OnBell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // Reset only after the callbacks are set, so that the initial properties are reported to
    // OnTermProp too.
    vterm_screen_reset(screen, 1);

    // Everything the child needs is built before the fork.
    std::vector<std::string> environment = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + options.directory.string(),
        "LANG=C.UTF-8",
        "TERM=" + options.term,
    };
    for (const auto& [name, value] : options.environment) {
        // An entry given by the test replaces the default of the same name. The "=" in the
        // comparison keeps TERM from also removing a name that merely begins with it, such as
        // TERMINFO.
        std::erase_if(environment,
                      [&](const std::string& entry) { return entry.starts_with(name + "="); });
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    // envp points into the strings themselves, so environment must not change from here until
    // execve; the same holds for arguments and argv below.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string executable = options.executable;
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv{executable.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string directory = options.directory.string();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (child == 0) {
        // The program starts with the signals as a shell would give them.
        for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGWINCH, SIGCHLD})
            std::signal(signal, SIG_DFL);
        // A blocked-signal mask survives execve, so it is cleared here as well as the
        // dispositions.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // _exit leaves the forked copy without running the test process's exit handlers or
        // flushing its buffers. 126 and 127 follow the shell's convention for a command that could
        // not be run or found.
        if (chdir(directory.c_str()) != 0) _exit(126);
        execve(executable.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // Pump reads until nothing is left; on a blocking descriptor its last read would hang.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Keeps programs started later from inheriting the master, which would hold this terminal open
    // after the session closes it.
    fcntl(master, F_SETFD, FD_CLOEXEC);
}

TerminalSession::~TerminalSession() {
    if (child > 0) {
        kill(child, SIGKILL);
        // Blocks until the killed child is collected, so that no zombie is left behind.
        Reap(true);
    }
    if (master >= 0) close(master);
    vterm_free(vterm);
}

int TerminalSession::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) session->alternateScreen = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape = value->number;
    if (prop == VTERM_PROP_MOUSE) session->mouseReporting = value->number != VTERM_PROP_MOUSE_NONE;
    return 1;
}

// The count only rises, so a test notes it before an action and compares afterwards.
int TerminalSession::OnBell(void* user) {
    ++static_cast<TerminalSession*>(user)->bells;
    return 1;
}

void TerminalSession::OnOutput(const char* bytes, std::size_t length, void* user) {
    // The terminal's answers to the program's queries go back to it.
    auto* session = static_cast<TerminalSession*>(user);
    if (session->master >= 0) [[maybe_unused]]
        auto written = write(session->master, bytes, length);
}

void TerminalSession::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(master, bytes.data(), bytes.size());
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            // The terminal's input queue is full. The program may itself be stuck writing output
            // that nobody reads, so draining it here lets both sides go on.
            Pump(std::chrono::milliseconds(5));
            continue;
        }
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalSession::WriteFromOutside(std::string_view bytes) {
    // Opens the program's side of the terminal, so the bytes reach the screen just as its own
    // output does. O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int terminal = open(ptsname(master), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) throw std::runtime_error(std::string("open pty: ") + std::strerror(errno));
    while (!bytes.empty()) {
        const ssize_t written = write(terminal, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    close(terminal);
}

void TerminalSession::Pump(std::chrono::milliseconds wait) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return;
    if (!(fd.revents & POLLIN)) {
        // The program has closed the terminal: nothing to read, so do not spin.
        usleep(static_cast<useconds_t>(std::min<long>(wait.count(), 5) * 1000));
        return;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return; // nothing more for now, or the program has closed the terminal
        // Kept raw, before any rewriting, so that tests can search for the exact escape sequences
        // sent.
        output.append(buffer, static_cast<std::size_t>(got));
        std::string bytes = WithoutColourSpace(std::string_view(buffer, got));
        if (latin1) bytes = Latin1ToUtf8(bytes);
        vterm_input_write(vterm, bytes.data(), bytes.size());
    }
}

// The condition is tested at least once, even with a zero timeout. On success the rest of the
// repaint is let in before returning, and the condition is not tested again after that.
bool TerminalSession::WaitUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Pump();
        if (condition()) {
            WaitQuiet();
            return true;
        }
        if (Clock::now() >= deadline) return false;
        Pump(std::chrono::milliseconds(10));
    }
}

bool TerminalSession::WaitForText(int row, int column, std::string_view text,
                                  std::chrono::milliseconds timeout) {
    // The glyph count of the text, so that a row of box characters compares too.
    int length = 0;
    // Counts every byte that is not a UTF-8 continuation byte: three double rules are nine bytes
    // but give 3.
    for (unsigned char c : text) length += (c & 0xC0) != 0x80;
    return WaitUntil([&] { return Text(row, column, length) == text; }, timeout);
}

// Returns once no output has come for the quiet period; the deadline bounds the wait for a program
// that never stops writing. Since output only grows, its size is enough to show a change.
void TerminalSession::WaitQuiet(std::chrono::milliseconds quiet) {
    const auto deadline = Clock::now() + DefaultTimeout;
    std::size_t seen = output.size();
    auto lastChange = Clock::now();
    while (Clock::now() < deadline && Clock::now() - lastChange < quiet) {
        Pump(std::chrono::milliseconds(10));
        if (output.size() != seen) {
            seen = output.size();
            lastChange = Clock::now();
        }
    }
}

// Rows and columns count from 1, and a length that runs past the right edge is cut there.
std::string TerminalSession::Text(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length && c <= columns; ++c) text += Cell(row, c).glyph;
    return text;
}

std::string TerminalSession::RowText(int row) const {
    return Text(row, 1, columns);
}

std::string TerminalSession::ScreenText() const {
    std::string text;
    for (int row = 1; row <= rows; ++row) text += RowText(row) + "\n";
    return text;
}

SessionCell TerminalSession::Cell(int row, int column) const {
    VTermScreenCell cell{};
    SessionCell result;
    // libvterm counts from 0. A position outside the screen yields a default SessionCell.
    if (!vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell)) return result;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        AppendUtf8(result.glyph, cell.chars[i]);
    if (result.glyph.empty()) result.glyph.push_back(' '); // an empty cell shows a blank
    result.foreground = PcColour(cell.fg, true);
    result.background = PcColour(cell.bg, false);
    result.foregroundRgb = Rgb(cell.fg);
    result.backgroundRgb = Rgb(cell.bg);
    result.bold = cell.attrs.bold;
    result.blink = cell.attrs.blink;
    result.reverse = cell.attrs.reverse;
    result.underline = cell.attrs.underline != 0;
    return result;
}

std::pair<int, int> TerminalSession::CursorPosition() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm), &position);
    return {position.row + 1, position.col + 1};
}

termios TerminalSession::TerminalModes() const {
    // Both ends of a Linux pseudo-terminal share one set of modes, so the master shows what the
    // program has set. They stay all zero if the call fails.
    termios modes{};
    tcgetattr(master, &modes);
    return modes;
}

void TerminalSession::SetTerminalModes(const termios& modes) {
    tcsetattr(master, TCSANOW, &modes);
}

char TerminalSession::ProcessState() const {
    if (child <= 0) return '?';
    // In "1234 (my prog) S 1" the state stands two characters after the closing parenthesis. The
    // last one is sought because the name may contain parentheses too.
    const std::string text = ReadFileBytes("/proc/" + std::to_string(child) + "/stat");
    // The state follows the command name, which is in parentheses and may hold blanks.
    const auto end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

void TerminalSession::Resize(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    // The emulator is resized before the ioctl, which sends SIGWINCH, so the program's repaint is
    // laid out on a screen of the new size.
    vterm_set_size(vterm, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);
}

void TerminalSession::Kill(int signal) {
    // Once reaped, child is -1, and kill with -1 would signal every process the user may signal.
    if (child > 0) kill(child, signal);
}

// True means the child is gone and exit holds its result; false, possible only without blocking,
// means it still runs. Later calls return true at once and leave the result as it was.
bool TerminalSession::Reap(bool block) {
    if (child <= 0) return true;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(child, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    SessionExit ended;
    ended.ended = true;
    if (got == child && WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (got == child && WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    exit = ended;
    child = -1;
    return true;
}

// Asking may also collect the child; its result stays in exit for a later WaitExit.
bool TerminalSession::Running() {
    return !Reap(false);
}

SessionExit TerminalSession::WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (child > 0 && Clock::now() < deadline) {
        // Reading goes on during the wait, since a program blocked on a full terminal would never
        // reach its end.
        Pump(std::chrono::milliseconds(10));
        Reap(false);
    }
    if (child > 0) {
        kill(child, SIGKILL);
        Reap(true);
        // Reap has just marked the run as ended; this tells a child killed at the timeout from one
        // that ended by itself.
        exit->ended = false;
    }
    // What the program wrote last, up to its end.
    Pump(std::chrono::milliseconds(20));
    return *exit;
}
