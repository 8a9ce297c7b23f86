#pragma once
// browse/ owns looking through the inventory: the scope and field menus (ChooseListScope.h,
// ChooseField.h), building the sorted or matching list on the screen (BuildList.h, over
// catalogue/'s builders), the list view (this header), modifying (ModifyItem.h) and
// deleting (DeleteItem.h) the item on view. The list itself is state/'s ListState.
//
// The list view: the current item list shown one item at a time.

#include "app/Screen.h"

// A freshly built list: position 1, no note, then as RedrawListView.
Screen EnterListView(Tapolog& t);
// Clears and redraws the whole list screen, then as ResumeListView.
Screen RedrawListView(Tapolog& t);
// Sets the help topic, draws the note and the legend, and runs the browse loop.
Screen ResumeListView(Tapolog& t);
