#pragma once
// Loading the help text: the first 177 lines of the help file, read once at start-up.

struct Tapolog;

// Fills HelpLines from the first readable help file on the search path and sets
// HelpAvailable; a missing file only disables the help text.
void LoadHelpText(Tapolog& t);
