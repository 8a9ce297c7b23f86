#pragma once
// The one-line field editor through which every value is typed.

#include "ui/Pc.h"

#include <string>

// Edits text in a field of width cells at (row, column) in the given colours, with the
// cursor keys, Backspace, Del and Ins (overtype or insert), until Enter. Only codes 32 to
// 126 are text; the first character typed at the first position replaces a non-empty
// initial text. Leaves the cursor hidden with its normal shape.
void EditField(Pc& pc, int row, int column, int width, int foreground, int background,
               std::string& text);
