#pragma once
// ui/ owns the screen and keyboard toolkit the screens are built from: the PC they draw on
// (Pc.h) with its keyboard and traps (Keyboard.h), the names of keys, pens and help topics
// (PcKey.h, Colour.h, HelpTopics.h; the colours themselves and the glyphs' names are
// platform/'s, as the terminal machine needs them too), the shared widgets
// (HighlightMenu.h, Notice.h, ScrollKeys.h) and the field editor (FieldEditor.h). It
// stands on platform/ alone.
//
// The small routines every screen is made of: a framed box, the screen frame, the key
// legend row, key reading, the warning sounds, and the whole-screen save and restore.

#include "ui/Colour.h"
#include "ui/Pc.h"

#include <string_view>

// Filled box with a double-line border; leaves the colours at foreground on background.
void DrawBox(Pc& pc, int top, int left, int bottom, int right, Colour foreground,
             Colour background);

// Clears the screen and draws the header line and the two rules; leaves the foreground
// at the rule colour and the background black.
void DrawScreenFrame(Pc& pc, std::string_view title, Colour ruleColour);

// Blanks row 25 from column 2 to 79 on black; leaves the background black.
void ClearKeyLegend(Pc& pc);

// Empties the type-ahead, waits for a key, sets KeyCode and KeyText (extended keys as
// their scan code, letters lower-cased) and clicks. The screen's focus, set for the wait,
// is cleared once the key has come.
void GetKey(Pc& pc);

// Empties the type-ahead, waits for a key and throws it away (no click, KeyCode kept); the
// focus is cleared as GetKey clears it.
void WaitAnyKey(Pc& pc);

// Throws away every keystroke waiting in the type-ahead buffer.
void FlushKeyboard(Pc& pc);

// Switches Caps Lock, Num Lock, Scroll Lock and Insert off.
void ClearShiftLocks(Pc& pc);

void ErrorBeep(Pc& pc);       // one short tone: a refused key
void AlarmSound(Pc& pc);      // three tones: a refusal message or a problem
void Beep(Pc& pc, int count); // the standard beep, count times; returns when the last is over

void SaveScreen(Pc& pc);    // the 2,000 cells into ScreenSaveArea
void RestoreScreen(Pc& pc); // ScreenSaveArea back onto the screen

// A key cap (" F1 ") in black on light grey directly followed by its meaning in brown.
void DrawKeyCap(Pc& pc, int row, int column, std::string_view cap, std::string_view meaning);

// The answer to the yes/no question that starts at the row and column: reads keys (each
// one with GetKey, the question in focus) until "y" or "n", either case; true for "y".
bool ReadYesNo(Pc& pc, int questionRow, int questionColumn);

// The scroll keys' cap (the two arrows) followed by its meaning, as DrawKeyCap.
void DrawScrollCap(Pc& pc, int row, int column, std::string_view meaning);

// The character code GetKey makes of a key: scan code for extended keys, otherwise the
// character lower-cased (A-Z and the seven code page 437 capitals).
int PcKeyCode(const KeyEvent& key);
