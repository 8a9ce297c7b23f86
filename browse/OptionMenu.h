#pragma once
// The cascading menus of browsing ("See current inventory", "Sort by:", "Find by:"): a
// column of options with one highlighted, moved with Down, Space and Up, both wrapping.

#include "store/InventoryRecord.h"

#include <span>

struct Pc;

struct MenuOption {
    int row;
    const char* text;
    Field field; // the record field the option stands for (unused by the scope menu)
};

inline constexpr int MenuOptionColumn = 32;

// Runs the menu from the remembered choice (set to 1 when still unset) until Enter (true)
// or Esc (false); choice keeps the option last highlighted either way.
bool RunOptionMenu(Pc& pc, std::span<const MenuOption> options, int& choice);
