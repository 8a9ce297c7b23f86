#pragma once
// print/ owns printing from the screens: the print dialog and the printer's messages on
// row 25 (PrintDialog.h) and the road from the list view's F2 to the printer and back
// (this header). The listing's bytes and page format are catalogue/'s Listing.h, which
// the shell's list and print share; the printing's state is state/'s PrintState.
//
// Printing the current list or the item on view: the dialog, the printer prompt, the listing.

#include "app/Screen.h"

// Entered from the list view (PageNumber already 1); always ends in ResumeListView.
Screen PrintList(Tapolog& t);
