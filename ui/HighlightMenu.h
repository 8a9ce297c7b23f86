#pragma once
// The highlight menu: options, one highlighted, moved with Down or Space forward and Up
// back, both wrapping (in a menu laid out along a row Right and Left move as well); Enter
// chooses, Esc leaves. Menus remember their highlighted option for the rest of the run.

#include <span>

struct Pc;

struct MenuItem {
    int row;
    int column;
    const char* text;
    int helpTopic = 0; // the help opens here while the item is highlighted; 0: left as it is
};

enum class MenuLayout { Column, Row };

// Draws one item, highlighted or as the other options are.
void DrawMenuItem(Pc& pc, const MenuItem& item, bool highlighted);

// Runs the menu from the remembered choice (1-based; set to 1 when out of range) until
// Enter (true) or Esc (false); other keys are ignored. choice keeps the option last
// highlighted either way, and helpContext follows the highlighted item's topic. The
// highlighted item has the screen's focus while a key is awaited.
bool RunHighlightMenu(Pc& pc, std::span<const MenuItem> items, int& choice, int& helpContext,
                      MenuLayout layout = MenuLayout::Column);
