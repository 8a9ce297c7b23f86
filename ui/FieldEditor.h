#pragma once
// The one-line field editor through which every value is typed.

#include "ui/Pc.h"

#include <string>

// Edits text in a field of width cells at (row, column) in the given colours, with the
// cursor keys, Backspace, Del and Ins (overtype or insert), until Enter. Codes 32 to 126
// and 128 to 255 are text (code page 437: accented letters typed or pasted as UTF-8 arrive
// as their byte); the first character typed at the first position replaces a non-empty
// initial text. A paste is typing, its line breaks Enter, but it never writes past the
// field's end: once it has filled the last cell the rest of its line is dropped. The
// rest of a paste after the Enter that ends this field is kept for the next field. Leaves
// the cursor hidden with its normal shape.
void EditField(Pc& pc, int row, int column, int width, int foreground, int background,
               std::string& text);
