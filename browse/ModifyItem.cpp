#include "browse/ModifyItem.h"

#include "browse/ListView.h"

// Modifying is not built yet.
Screen ModifyItem(Tapolog&) { return Screen{ResumeListView}; }
