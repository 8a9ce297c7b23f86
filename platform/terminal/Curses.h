#pragma once
// ncursesw with its wide-character interface, for the files of the terminal machine.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
