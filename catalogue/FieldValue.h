#pragma once
// What a stored field says, read as the shell's summaries read it: the text without its
// padding, whether it was left unknown, and the whole number it may hold; and text typed or
// read from a file without the blanks around it.

#include <optional>
#include <string_view>

// The field without the blanks (and the NULs of a short record) that pad it at its end; a
// field of padding only is empty.
std::string_view Unpadded(std::string_view stored);

// The field without the blanks (and the NULs of a short record) before and after it.
std::string_view Trimmed(std::string_view stored);

// Typed text, or a name read from a file, without the blanks and tabs before and after it.
std::string_view TrimmedText(std::string_view text);

// The field is blank or "n/a" (in any case), as the add form stores a value not given.
bool IsUnknown(std::string_view stored);

// The whole number the field holds, blanks around it allowed ("90", " 0153 "); nullopt for
// anything else ("n/a", "1:30", "-5", "", "1e3").
std::optional<int> WholeNumber(std::string_view stored);
