#include "browse/ChooseListScope.h"

#include "app/MainMenu.h"

// Browsing is not built yet: the menu comes back.
Screen ChooseListScope(Tapolog&) { return Screen{ShowMainMenu}; }
