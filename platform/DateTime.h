#pragma once
// A moment to the minute, as the clock of the PC and the printed listing's page headers
// give it, apart from the machine so that what only stamps a date needs no screen.

#include <ctime>

struct DateTime {
    int year = 1990, month = 1, day = 1, hour = 0, minute = 0;
};

// The local date and time now, as the real machine's clock gives it.
inline DateTime LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min};
}
