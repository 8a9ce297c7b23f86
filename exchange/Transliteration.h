#pragma once
// The nearest plainer characters for typographic punctuation and letters that an encoding
// may lack: curly quotes to straight ones, dashes to a hyphen, the ellipsis to three dots,
// the other blanks to a blank, accented letters to their base letter, lines to - | +.

#include <optional>
#include <string_view>

// The UTF-8 text that stands in for the character, if the table has one: ASCII, or
// characters that code page 437 holds.
std::optional<std::string_view> Transliteration(char32_t character);
