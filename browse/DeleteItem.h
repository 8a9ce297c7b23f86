#pragma once
// Deleting the item on view: the data file rewritten without its record.

#include "app/Screen.h"

// Entered once the user has confirmed; always ends at the main menu.
Screen DeleteItem(Tapolog& t);
