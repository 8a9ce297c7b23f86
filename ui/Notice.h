#pragma once
// The row-25 notice: a message in its pen where the key legend was, followed in brown by
// what the user is to do now ("Press any key...") or that the program is busy.

#include "ui/Colour.h"

#include <string_view>

struct Pc;

enum class NoticeTail { PressAnyKey, StandBy, PleaseStandBy };

// Writes the message at row 25 from the column, then the tail; leaves brown on black.
void ShowNotice(Pc& pc, std::string_view message, Pen pen, NoticeTail tail, int column = 2);

// The notice with "Press any key...", then waits for a key (KeyCode is kept) with the
// message in focus. Drawn over what row 25 holds, as the old screens' own notices are.
void ShowNoticeAndWait(Pc& pc, std::string_view message, Pen pen, int column = 2);

// A refusal the old screens never made (the data file read-only, a deletion the rewrite
// cannot make): the alarm, row 25 blanked so that no piece of the legend stands after the
// message, the notice with "Press any key..." in the refusal's pen, the wait, and the row
// blanked again for the screen to draw its legend.
void RefuseOnRow25(Pc& pc, std::string_view message);
