#pragma once
// Text from outside (arguments, TERM, file names, system messages) made safe to print on
// a terminal: nothing in it can reach the terminal as a control sequence.

#include <string>
#include <string_view>
#include <vector>

// The text with every control byte spelt out: ESC as \e; the other C0 controls, DEL, the
// C1 controls (in their UTF-8 form, byte by byte) and every byte that is not part of
// valid UTF-8 as \xNN. Printable text, UTF-8 included, is kept as it is.
std::string EscapeControls(std::string_view text);

// Writes "tapolog: " and the escaped message as one line to standard error.
void PrintErrorLine(std::string_view message);
// Each warning as such a line, after "tapolog: warning: ": what went wrong once the work
// was done and safe, which does not make it a failure.
void PrintWarnings(const std::vector<std::string>& warnings);
