#pragma once
// ncursesw with its wide-character interface, for the files of the terminal machine.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

// The terminal's string capability, or null when its terminfo lacks or cancels it.
inline const char* TerminfoString(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}
