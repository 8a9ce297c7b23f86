/*
 * Reads, writes and reckons with calendar dates. ParseIsoDate accepts only real dates in the exact
 * ten-character form. AddDays and DaysBetween go through a count of days, which leaves month
 * lengths and leap years to chrono.
 */
#include "shelf/IsoDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// The date must exist in the calendar: chrono does not specify the day count for a month or day
// out of range.
std::chrono::sys_days AsDays(const IsoDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year},
                                       std::chrono::month{static_cast<unsigned>(date.month)},
                                       std::chrono::day{static_cast<unsigned>(date.day)}};
}

IsoDate FromDays(std::chrono::sys_days days) {
    const std::chrono::year_month_day date{days};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

bool Digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<IsoDate> ParseIsoDate(std::string_view text) {
    // The length is tested first, so the fixed positions below are within the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    // Number does not check its input, so signs and blanks must be refused here.
    if (!Digits(year) || !Digits(month) || !Digits(day)) return std::nullopt;
    const IsoDate date{Number(year), Number(month), Number(day)};
    const std::chrono::year_month_day calendar{
        std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
        std::chrono::day{static_cast<unsigned>(date.day)}};
    // Refuses "1990-02-29" but takes "1992-02-29", a leap year.
    if (!calendar.ok()) return std::nullopt;
    return date;
}

std::string FormatIsoDate(const IsoDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

IsoDate AddDays(const IsoDate& date, int days) {
    return FromDays(AsDays(date) + std::chrono::days{days});
}

int DaysBetween(const IsoDate& from, const IsoDate& to) {
    // Negative when to is the earlier date; 1990-02-28 to 1990-03-01 gives 1.
    return static_cast<int>((AsDays(to) - AsDays(from)).count());
}

IsoDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The date is that of the local time zone; tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
