#pragma once
// The "See current inventory" menu: all items or certain items.

#include "app/Screen.h"

Screen ChooseListScope(Tapolog& t);
