#pragma once
// help/ owns the help: the help text read once at start-up (HelpText.h) and the F1 window
// over the screen (this header). The topic at which each screen opens it is ui/'s
// HelpTopics.h, a word of the screens' vocabulary; the help's state is state/'s HelpState.
//
// The F1 help window over whatever screen is showing.

struct Tapolog;

// The F1 trap's handler: shows the help at HelpContext and restores the screen, the
// cursor and the colours when closed with Esc.
void ShowHelp(Tapolog& t);
