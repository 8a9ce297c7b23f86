#pragma once
// Lengths as people write them outside the program: "2:22", "142 min", "2 h 22 min",
// "2h22m", "90'", "PT2H22M" (ISO 8601), each as the minutes the length field holds.

#include <optional>
#include <string_view>

// The minutes of a length written in hours and minutes, with a unit, or as an ISO 8601
// duration (seconds rounded to the nearest minute); nullopt for plain minutes (digits alone,
// stored as they are) and for anything that is no length or is more than 999 minutes.
std::optional<int> MinutesOfLength(std::string_view text);
