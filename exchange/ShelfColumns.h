#pragma once
// Pieces of the shelf's text for people: code page 437 text in columns of the terminal,
// a time in hours and minutes.

#include <string>
#include <string_view>

// The code page 437 text as UTF-8, padded with blanks to width characters (never cut).
std::string LeftColumn(std::string_view cp437, std::size_t width);
// The text right-aligned in width characters.
std::string RightColumn(const std::string& text, std::size_t width);
// 725 minutes as "12 h 05 min".
std::string HoursAndMinutes(int minutes);
