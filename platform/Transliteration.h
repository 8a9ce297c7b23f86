#pragma once
// The nearest plainer characters for those an encoding or code page 437 lacks: a letter as
// its Unicode decomposition's base, keeping the accented letter where code page 437 holds
// the composed form (ǘ as ü, č as c); curly quotes as straight ones, dashes as a hyphen,
// the ellipsis as three dots, the other blanks as a blank, lines as - | +. The
// decompositions come from utf8proc, loaded when first needed.

#include <optional>
#include <string>

// The UTF-8 text that stands in for the character, if there is one: ASCII, or characters
// that code page 437 holds (empty for a mark on its own or an invisible character).
std::optional<std::string> Transliteration(char32_t character);
