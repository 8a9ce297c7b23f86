#pragma once
// The F1 help window over whatever screen is showing.

struct Tapolog;

// The F1 trap's handler: shows the help at HelpContext and restores the screen, the
// cursor and the colours when closed with Esc.
void ShowHelp(Tapolog& t);
