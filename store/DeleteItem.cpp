#include "store/DeleteItem.h"

#include "app/MainMenu.h"

// Deleting is not built yet.
Screen DeleteItem(Tapolog&) { return Screen{ShowMainMenu}; }
