#pragma once
// The field menus under the two scopes: "Sort by:" under "All items", then the sort;
// "Find by:" under "Certain items", then the search pattern and the search.

#include "app/Screen.h"

// Asks for the field to sort by, then sorts all items and enters the list view; Esc
// goes back to the main menu.
Screen ChooseSortField(Tapolog& t);

// Asks for the field and the pattern, then lists the matching items in record order, or
// tells that nothing matched and goes back to the main menu (as Esc in the menu does).
Screen ChooseFindField(Tapolog& t);
