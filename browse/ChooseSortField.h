#pragma once
// The "Sort by:" menu of "All items".

#include "app/Screen.h"

// Asks for the field to sort by, then sorts all items and enters the list view; Esc
// goes back to the main menu.
Screen ChooseSortField(Tapolog& t);
