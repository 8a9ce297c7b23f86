#pragma once
// The title page, the main menu with its refusals and quit question, and the end of the run.

#include "app/Screen.h"

// The main menu's items, as MenuChoice counts them (0: not shown yet).
namespace MainMenuItem {
inline constexpr int SeeInventory = 1, AddToInventory = 2, QuitProgram = 3;
}

Screen ShowTitlePage(Tapolog& t);
// A change refused because the data file can be read but not written: the alarm and the
// notice on row 25 until a key; false (nothing refused) when the file can be written.
bool RefusedAsReadOnly(Tapolog& t);
// A change not written because the data file changed on disk (another program's copy put
// in its place): the alarm and the notice on row 25 until a key, then the data file opened
// again, its items counted afresh, for the main menu, which it returns.
Screen DataFileChangedOnDisk(Tapolog& t);
// Redraws the whole main menu and runs its key loop.
Screen ShowMainMenu(Tapolog& t);
// Closes the data file (deleting it when the inventory is empty), clears the locks and the screen.
void EndTheRun(Tapolog& t);
