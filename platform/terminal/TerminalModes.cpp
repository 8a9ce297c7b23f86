#include "platform/terminal/TerminalModes.h"

#include "platform/terminal/Curses.h"
#include "platform/terminal/KeyDecoder.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

void TerminalModes::Check() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("Tapolog needs a terminal: standard input and output must both "
                                 "be a terminal, not a pipe or a file");
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                                 std::strerror(errno));
    // The glyphs go out as UTF-8 whatever the locale says.
    std::setlocale(LC_ALL, "");
    if (!LocaleIsUtf8() && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

void TerminalModes::Start() {
    use_tioctl(TRUE);
    curses = newterm(nullptr, stdout, stdin);
    if (!curses) {
        const char* term = std::getenv("TERM");
        if (!term || !*term)
            throw std::runtime_error("TERM is not set, so the terminal's type is unknown");
        throw std::runtime_error(std::string("cannot use the terminal type '") + term + "'");
    }
    active = true;
    set_escdelay(KeyDecoder::EscapeTimeoutMs);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // the decoder reads the terminal's own bytes
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    curs_set(0);
}

void TerminalModes::EndCurses() {
    if (!active) return;
    curs_set(1);
    attrset(A_NORMAL);
    endwin();
}

void TerminalModes::GiveBack() {
    if (!active) return;
    active = false;
    std::fflush(stdout);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
    delscreen(curses);
    curses = nullptr;
}

void TerminalModes::Resume() {
    reset_prog_mode();
}
