#pragma once
// Calendar dates as the tape file and the shelf's commands write them: ISO 8601, 2027-01-02.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct IsoDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    auto operator<=>(const IsoDate&) const = default;
};

// The date of YYYY-MM-DD, or nothing when the text is no date of the calendar.
std::optional<IsoDate> ParseIsoDate(std::string_view text);
std::string FormatIsoDate(const IsoDate& date);
// The date so many days later (earlier when negative).
IsoDate AddDays(const IsoDate& date, int days);
// Days from one date to a later one (negative when it is earlier).
int DaysBetween(const IsoDate& from, const IsoDate& to);
// Today in the local time zone.
IsoDate Today();
