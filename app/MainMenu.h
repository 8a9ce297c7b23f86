#pragma once
// The title page, the main menu with its refusals and quit question, and the end of the run.

#include "app/Screen.h"

Screen ShowTitlePage(Tapolog& t);
// Redraws the whole main menu and runs its key loop.
Screen ShowMainMenu(Tapolog& t);
// Closes the data file (deleting it when the inventory is empty), clears the locks and the screen.
void EndTheRun(Tapolog& t);
