/*
 * Converts between counter readings and minutes, and fits the two constants of a revolutions
 * counter. FitRevolutions builds a profile from readings, and MinutesAt and CounterAt then apply
 * it in either direction. CounterMinutes goes from stored text to minutes, with the profile's kind
 * choosing the parser. Text that cannot be read and readings that cannot be fitted give nullopt.
 */
#include "shelf/CounterProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

double CounterProfile::MinutesAt(double counter) const {
    if (kind == CounterKind::Time) return counter;
    // With a = 1000 and b = 20, counter 100 gives 10 + 5 = 15 minutes, and CounterAt(15) gives 100
    // again. Both constants must be nonzero here.
    return counter * counter / a + counter / b;
}

double CounterProfile::CounterAt(double minutes) const {
    if (kind == CounterKind::Time) return minutes;
    // The positive root of c²/A + c/B - t = 0.
    const double p = 1 / a, q = 1 / b;
    return (-q + std::sqrt(q * q + 4 * p * minutes)) / (2 * p);
}

std::optional<CounterFit> FitRevolutions(std::span<const CounterReading> readings) {
    // t = p·c² + q·c, linear in p = 1/A and q = 1/B: the normal equations of that fit.
    double s4 = 0, s3 = 0, s2 = 0, t2 = 0, t1 = 0;
    for (const auto& reading : readings) {
        const double c = reading.counter, t = reading.minutes;
        s4 += c * c * c * c;
        s3 += c * c * c;
        s2 += c * c;
        t2 += t * c * c;
        t1 += t * c;
    }
    // Zero when all nonzero counters are equal, since a reading at counter 0 adds nothing to the
    // sums. The limit is relative to s4 * s2 because the sums grow with the size of the counters;
    // the negated comparison also refuses NaN.
    const double determinant = s4 * s2 - s3 * s3;
    if (readings.size() < 2 || !(std::fabs(determinant) > 1e-9 * s4 * s2)) return std::nullopt;
    const double p = (t2 * s2 - s3 * t1) / determinant;
    const double q = (s4 * t1 - s3 * t2) / determinant;
    // With both positive the curve rises from counter 0 on, and the reciprocals below do not
    // divide by zero.
    if (!(p > 0) || !(q > 0)) return std::nullopt;
    CounterFit fit{{CounterKind::Revolutions, 1 / p, 1 / q}, 0};
    for (const auto& reading : readings)
        fit.largestError = std::max(
            fit.largestError, std::fabs(fit.profile.MinutesAt(reading.counter) - reading.minutes));
    return fit;
}

namespace {

std::optional<long> WholeNumber(std::string_view text) {
    // Nine digits at most, so that the value fits even a 32-bit long.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<double> ParseTimeCounter(std::string_view text) {
    std::vector<long> parts;
    for (std::size_t start = 0;;) {
        const auto colon = text.find(':', start);
        // After the last colon the length is huge and substr cuts it to the end of the text. An
        // empty part, as in "1:", is refused by WholeNumber.
        const auto part = WholeNumber(text.substr(start, colon - start));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 3) return std::nullopt;
    // Minutes and seconds after the hours are under 60.
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i] >= 60) return std::nullopt;
    if (parts.size() == 1) return static_cast<double>(parts[0]);
    const double seconds = parts.size() == 3 ? static_cast<double>(parts[2]) : 0;
    // "1:02:30" gives 60 + 2 + 0.5 = 62.5 minutes.
    return static_cast<double>(parts[0] * 60 + parts[1]) + seconds / 60;
}

std::optional<double> ParseRevolutions(std::string_view text) {
    const auto value = WholeNumber(text);
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

std::string FormatTimeCounter(double minutes) {
    // 62.5 becomes 63 and shows as "1:03". The 1e-9 keeps a rounding error just above a whole
    // minute from adding another; negative minutes show as "0:00".
    const long whole = static_cast<long>(std::ceil(std::max(0.0, minutes) - 1e-9));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::optional<double> CounterMinutes(const CounterProfile& profile, std::string_view stored) {
    // Padding by blanks or NULs is dropped at both ends; a field of nothing else becomes empty and
    // gives nullopt.
    while (!stored.empty() && (stored.front() == ' ' || stored.front() == '\0'))
        stored.remove_prefix(1);
    while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\0'))
        stored.remove_suffix(1);
    if (profile.kind == CounterKind::Time) return ParseTimeCounter(stored);
    const auto counter = ParseRevolutions(stored);
    if (!counter) return std::nullopt;
    return profile.MinutesAt(*counter);
}
