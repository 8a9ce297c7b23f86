#pragma once
// The add-item form: nine fields typed in turn and appended as a new record.

#include "app/Screen.h"

Screen AddItem(Tapolog& t);
