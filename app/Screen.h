#pragma once
// Screens hand over, they do not return: each screen function ends by naming the screen
// to enter next, and one loop enters it, so a session of any length keeps a flat stack.

struct Tapolog;

// Thrown by the Esc trap's handler; the screen loop catches it and enters the main menu.
struct AbortToMainMenuSignal {};

struct Screen {
    using Entry = Screen (*)(Tapolog&);
    Entry enter = nullptr; // none: the run is over
};

// Enters screens from the first one until a screen hands over to none.
void RunScreens(Tapolog& t, Screen first);
