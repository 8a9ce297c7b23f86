#include "help/HelpText.h"

#include "app/Tapolog.h"

// The help text is not loaded yet.
void LoadHelpText(Tapolog& t) { t.shell.HelpAvailable = false; }
