// The floor of the start-up benchmark: a bare ncursesw program that draws one 80 x 25
// screen of coloured box glyphs and text, as a title page is, then waits for a key.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
    for (short pair = 1; pair < 16; ++pair) init_pair(pair, pair % 8, COLOR_BLACK);
    const wchar_t rule[2] = {L'\u2550', L'\0'};
    cchar_t cell;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            setcchar(&cell, rule, A_NORMAL, static_cast<short>(1 + (row + column) % 15), nullptr);
            mvadd_wch(row, column, &cell);
        }
    attrset(COLOR_PAIR(4));
    mvaddstr(12, 20, " Tapolog: the same screen, drawn bare ");
    mvaddstr(24, 32, "Press any key...");
    refresh();
    getch();
    endwin();
    return 0;
}
