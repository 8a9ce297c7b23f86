#include "print/PrintList.h"

#include "browse/ListView.h"

// Printing is not built yet.
Screen PrintList(Tapolog&) { return Screen{ResumeListView}; }
