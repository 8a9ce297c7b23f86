#pragma once
// Code page 437: the one table from the 256 byte codes to the glyphs a PC shows, so
// that no byte of a data or help file ever reaches a terminal as a control character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The UTF-8 text of the glyph that a PC shows for the byte (NUL shows as a blank).
std::string_view Cp437Glyph(std::uint8_t code);

// The code page 437 byte that shows the Unicode character, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Every byte as its glyph, except carriage return, line feed and form feed, which a
// printer needs as they are.
std::string Cp437ToUtf8ForPrinter(std::string_view bytes);
