/*
 * Repaints all the options before each key, the current one in swapped colours, so a move needs no
 * separate step to clear the old highlight.
 */
#include "browse/OptionMenu.h"

#include "ui/Toolkit.h"

namespace {
constexpr int KeyDown = 80, KeyUp = 72, KeySpace = 32, KeyEnter = 13, KeyEsc = 27;
}

bool RunOptionMenu(Pc& pc, std::span<const MenuOption> options, int& choice) {
    const int count = static_cast<int>(options.size());
    if (choice < 1 || choice > count) choice = 1;
    for (;;) {
        for (int i = 1; i <= count; ++i) {
            const MenuOption& option = options[static_cast<std::size_t>(i - 1)];
            if (i == choice)
                pc.screen.PrintAt(option.row, MenuOptionColumn, option.text, 0, 7);
            else
                pc.screen.PrintAt(option.row, MenuOptionColumn, option.text, 6, 0);
        }
        GetKey(pc);
        switch (pc.KeyCode) {
        case KeyDown:
        case KeySpace:
            // choice counts from 1, so 1 is added after the remainder: of 4 options, 3 goes to 4
            // and 4 to 1.
            choice = choice % count + 1;
            break;
        case KeyUp:
            // Adding count - 2 rather than subtracting keeps the dividend from going negative: of
            // 4 options, 1 gives 3 % 4 + 1 = 4.
            choice = (choice + count - 2) % count + 1;
            break;
        case KeyEnter:
            return true;
        case KeyEsc:
            return false;
        default:
            break;
        }
    }
}
