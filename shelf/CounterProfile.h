#pragma once
// A tape deck's counter, to turn a counter reading into minutes from the start of the tape
// and back. A counter of reel revolutions grows ever slower as the take-up reel fills: the
// minutes t at counter c follow t = c²/A + c/B, with two constants of the deck and the tape
// fitted from readings. A time counter (h:mm:ss) reads minutes directly.

#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class CounterKind { Revolutions, Time };

struct CounterProfile {
    CounterKind kind = CounterKind::Revolutions;
    double a = 0; // for revolutions: t = c²/A + c/B
    double b = 0;

    // Minutes from the start of the tape at the counter reading.
    double MinutesAt(double counter) const;
    // The counter reading that many minutes from the start.
    double CounterAt(double minutes) const;
};

// A counter reading and the minutes it was found at.
struct CounterReading {
    double counter = 0;
    double minutes = 0;
};

// A and B fitted to the readings by least squares, and the largest error in minutes of the
// fitted curve at any of them; nothing when the readings cannot fix two constants (fewer
// than two distinct counters, or a curve that does not rise).
struct CounterFit {
    CounterProfile profile;
    double largestError = 0;
};
std::optional<CounterFit> FitRevolutions(std::span<const CounterReading> readings);

// A counter reading as a time counter shows it, in minutes: "1:02" (hours and minutes, as
// the item's five-character counter field holds it), "1:02:30", or "62" minutes; nothing
// when the text is none.
std::optional<double> ParseTimeCounter(std::string_view text);
// A revolutions counter reading ("3140", "0315"), or nothing.
std::optional<double> ParseRevolutions(std::string_view text);
// Minutes as a time counter shows them, h:mm, the minute begun counted whole.
std::string FormatTimeCounter(double minutes);
// Minutes from the start of the tape at a counter as an item stores it, read as the
// profile's counter reads; nothing when the text is no reading of it.
std::optional<double> CounterMinutes(const CounterProfile& profile, std::string_view stored);
