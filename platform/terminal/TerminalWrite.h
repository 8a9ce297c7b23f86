#pragma once
// Bytes the terminal machine sends past curses (cursor shapes, modes), after curses has
// flushed its own output.

#include <string_view>

// Writes every byte to standard output, going on after interruptions.
void WriteToTerminal(std::string_view bytes);
