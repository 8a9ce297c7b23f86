#pragma once
// How the command line words what its tables hold: names joined into a sentence's list,
// and a --help description broken into lines.

#include <span>
#include <string>
#include <string_view>

// The columns a --help description may fill: the options take the first 24 of 80.
inline constexpr std::size_t HelpWidth = 80 - 24;

// The names as a sentence lists them: "a", "a or b", "a, b or c" with last "or".
std::string JoinedWith(std::span<const std::string> names, std::string_view last);

// The choices an option takes, joined with "or", the first told as the default.
std::string ChoicesWithDefault(std::span<const std::string> names);

// The text broken at blanks into lines of at most width characters (a longer word stands
// on a line of its own); line breaks it holds stay.
std::string WrappedAt(std::string_view text, std::size_t width);
