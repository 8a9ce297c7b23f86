#pragma once
// The "Find by:" menu of "Certain items", the search pattern and the search.

#include "app/Screen.h"

// Asks for the field and the pattern, then lists the matching items in record order, or
// tells that nothing matched and goes back to the main menu (as Esc in the menu does).
Screen ChooseFindField(Tapolog& t);
