#pragma once
// app/ owns the run: start-up (this header), the title page and the main menu
// (MainMenu.h), the Esc trap's handler, the loop that enters one screen after another
// (Screen.h) and the end of the run. The program's state is state/'s Tapolog.

#include "state/Tapolog.h"

// Start-up: the screen, the locks, the names, the data file, the traps and the help text.
// Throws FileError or DirectoryInUse before anything is shown.
void StartUp(Tapolog& t);

// Start-up, the title page and the main menu, until the user quits.
void RunTapolog(Tapolog& t);
