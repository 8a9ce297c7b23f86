/*
 * Beeps through curses at most once per BellInterval, adds up tone lengths in clock ticks, and
 * sleeps for ticks converted to seconds. Only the bell keeps state: the time it last rang.
 */
#include "platform/terminal/TerminalSound.h"

#include "platform/terminal/Curses.h"
#include "platform/terminal/TerminalSignals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

constexpr double SecondsPerTick = 1.0 / 18.2;
constexpr auto BellInterval = std::chrono::milliseconds(100);

} // namespace

void TerminalBell::Ring(SoundName name) {
    const auto now = std::chrono::steady_clock::now();
    if (name != SoundName::Click && now - lastBell >= BellInterval) {
        beep();
        lastBell = now;
    }
}

// The tone generator plays whole steps of 1/32 tick, at least one.
double TonesTicks(std::span<const Tone> tones) {
    double ticks = 0;
    // A tone of 0.01 tick rounds to 0 steps, so it counts as 1/32 tick.
    for (const Tone& tone : tones) ticks += std::max(1.0, std::round(tone.ticks * 32)) / 32;
    return ticks;
}

void SleepTicks(double ticks) {
    if (!(ticks > 0)) return;
    const double seconds = ticks * SecondsPerTick;
    timespec request{};
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    timespec remaining{};
    // nanosleep leaves the unslept time in remaining, so going on from there keeps the total wait
    // right.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR &&
           !TerminalSignals::StopPending())
        request = remaining;
}
