#include "browse/ListView.h"

#include "app/MainMenu.h"

// The list view is not built yet.
Screen EnterListView(Tapolog&) { return Screen{ShowMainMenu}; }
Screen RedrawListView(Tapolog&) { return Screen{ShowMainMenu}; }
Screen ResumeListView(Tapolog&) { return Screen{ShowMainMenu}; }
