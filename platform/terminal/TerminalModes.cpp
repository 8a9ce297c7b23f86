#include "platform/terminal/TerminalModes.h"

#include "platform/Errors.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/LocaleCharset.h"
#include "platform/terminal/TerminalWrite.h"

#include <term.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

bool HasString(const char* name) {
    const char* value = TerminfoString(name);
    return value != nullptr && *value != '\0';
}

// Refuses a terminal type that cannot show a full screen, naming what it lacks: the cursor
// movement, or a way to draw boxes where the locale's character set has none.
void ProbeTerminalType() {
    const char* term = std::getenv("TERM");
    if (!term || !*term)
        throw TerminalRefused("TERM is not set, so the terminal's type is unknown");
    const std::string type = std::string("the terminal type '") + term + "'";
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        if (error == -1) throw TerminalRefused("the terminfo database cannot be found");
        if (error == 1)
            throw TerminalRefused(type + " is a hard-copy terminal, which cannot show a "
                                         "full screen");
        throw TerminalRefused(type + " is not in the terminfo database");
    }
    std::string missing;
    if (tigetflag(const_cast<char*>("hc")) > 0)
        missing = " is a hard-copy terminal, which cannot show a full screen";
    else if (tigetflag(const_cast<char*>("gn")) > 0 || std::string_view(term) == "dumb")
        missing = " is a generic (dumb) terminal, which cannot move the cursor";
    else if (!HasString("cup"))
        missing = " cannot move the cursor (its terminfo has no cup)";
    const bool lineDrawingSet = HasString("acsc");
    del_curterm(cur_term);
    if (!missing.empty()) throw TerminalRefused(type + missing);
    if (!lineDrawingSet && !HoldsEveryBoxGlyph(LocaleCharset()))
        throw TerminalRefused("the locale " + LocaleName() + " has no box-drawing characters in " +
                              "its character set " + LocaleCodeset() + ", and " + type +
                              " has no line-drawing set (acsc) either; start Tapolog under a "
                              "UTF-8 locale");
}

// Bracketed paste: the terminal marks pasted text, so a paste is told from typing.
std::string_view PasteModeOn() {
    return "\x1b[?2004h";
}
std::string_view PasteModeOff() {
    return "\x1b[?2004l";
}

// Mouse reports of presses and releases (1000) in the SGR form (1006), which names any cell
// of a terminal of any size; the second is switched off first.
std::string_view MouseModeOn() {
    return "\x1b[?1000h\x1b[?1006h";
}
std::string_view MouseModeOff() {
    return "\x1b[?1006l\x1b[?1000l";
}

} // namespace

bool MouseReporting(const char* setting, const char* term) {
    if (setting && std::string_view(setting) == "off") return false;
    return !(term && std::string_view(term).starts_with("linux"));
}

void TerminalModes::Check() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw TerminalRefused("Tapolog needs a terminal: standard input and output must both "
                              "be a terminal, not a pipe or a file");
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        throw TerminalRefused(std::string("cannot read the terminal's settings: ") +
                              std::strerror(errno));
    // The screen goes out in the locale's character set, as UTF-8 under C and POSIX.
    TakeLocale();
}

void TerminalModes::Start() {
    ProbeTerminalType();
    use_tioctl(TRUE);
    curses = newterm(nullptr, stdout, stdin);
    if (!curses)
        throw TerminalRefused(std::string("cannot use the terminal type '") + std::getenv("TERM") +
                              "'");
    active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // the decoder reads the terminal's own bytes
    typeahead(-1);         // and curses never looks at the input
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    // Raw keys, but Ctrl-C, Ctrl-Z and Ctrl-\ stay the terminal's signals, as its line
    // settings have them.
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_lflag |= ISIG;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    curs_set(0);
    WriteToTerminal(PasteModeOn());
    mouse = MouseReporting(std::getenv("TAPOLOG_MOUSE"), std::getenv("TERM"));
    if (mouse) WriteToTerminal(MouseModeOn());
}

void TerminalModes::EndCurses() {
    if (!active) return;
    curs_set(1);
    attrset(A_NORMAL);
    endwin();
    std::fflush(stdout);
    WriteToTerminal(PasteModeOff());
    if (mouse) WriteToTerminal(MouseModeOff());
}

void TerminalModes::GiveBack() {
    if (!active) return;
    active = false;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
    delscreen(curses);
    curses = nullptr;
}

void TerminalModes::Suspend() {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
}

void TerminalModes::Continue() {
    reset_prog_mode();
    WriteToTerminal(PasteModeOn());
    if (mouse) WriteToTerminal(MouseModeOn());
    // Back in the alternate screen before anything sets the cursor: some terminals keep the
    // cursor's visibility with the screen they save there and give it back on leaving.
    doupdate();
}

void TerminalModes::Resume() {
    reset_prog_mode();
}
