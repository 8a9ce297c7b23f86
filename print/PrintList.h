#pragma once
// Printing the current list or the item on view: the dialog, the printer prompt, the listing.

#include "app/Screen.h"

// Entered from the list view (PageNumber already 1); always ends in ResumeListView.
Screen PrintList(Tapolog& t);
