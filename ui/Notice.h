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
// message in focus.
void ShowNoticeAndWait(Pc& pc, std::string_view message, Pen pen, int column = 2);
