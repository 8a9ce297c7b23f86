#include "entry/AddItem.h"

#include "app/MainMenu.h"

// The form is not built yet: the menu comes back.
Screen AddItem(Tapolog&) { return Screen{ShowMainMenu}; }
