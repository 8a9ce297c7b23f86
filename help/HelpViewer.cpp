#include "help/HelpViewer.h"

#include "app/Tapolog.h"

// The viewer is not built yet.
void ShowHelp(Tapolog&) {}
