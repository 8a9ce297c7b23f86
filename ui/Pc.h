#pragma once
// The PC the screens draw on and read from: the machine, the text screen, the keyboard
// with its traps, and the toolkit's globals (the last key, the screen save area).

#include "platform/Machine.h"
#include "platform/TextScreen.h"
#include "ui/Keyboard.h"

#include <string>

struct Pc {
    explicit Pc(Machine& machine) : machine(machine), keyboard(machine, screen) {}
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Machine& machine;
    TextScreen screen;
    Keyboard keyboard;

    int KeyCode = 0;     // the last key delivered by GetKey
    std::string KeyText; // the one character whose code is KeyCode
    // The cell that key was clicked on; 0 when it was typed.
    int KeyRow = 0, KeyColumn = 0;
    ScreenCellArray ScreenSaveArea{};
};
