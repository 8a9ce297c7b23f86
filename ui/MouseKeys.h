#pragma once
// What the mouse does on the PC screen, as keys. A click on a key of a legend (a key cap
// and the meaning after it: " F1  Help", " Esc  Return", " ENTER ") is that key; a click
// on a place the reader of the keys has named (a menu's option, a question's answer) is
// the key it named for it; the wheel's steps are Up and Down wherever the screen shows the
// scroll keys' cap. Anything else the mouse does stands for no key. Read from the screen
// as it stands, so that what a click does always matches what it was made on.

#include "platform/Machine.h"
#include "platform/TextScreen.h"

#include <optional>
#include <span>

// A stretch of one row where a click is a key.
struct ClickTarget {
    int row;
    int firstColumn;
    int lastColumn;
    KeyEvent key;
};

// The key a mouse report (on a PC screen cell) stands for, the targets before the legend;
// a key that a click stood for keeps the clicked cell.
std::optional<KeyEvent> MouseKey(const KeyEvent& report, const TextScreen& screen,
                                 std::span<const ClickTarget> targets);
