#pragma once
// Modifying one field of the item on view (the record is in the record buffer).

#include "app/Screen.h"

Screen ModifyItem(Tapolog& t);
