#pragma once
// The PC's tones on a terminal: the key click is silent, a warning rings the bell, and the
// standard beep takes its time; waiting in clock ticks of 1/18.2 second.

#include "platform/Machine.h"

#include <chrono>
#include <span>

class TerminalBell {
  public:
    // Rings the bell for a warning (needs curses started); a burst of refusals (a paste
    // running into the end of a field) rings it once rather than hundreds of times.
    void Ring(SoundName name);

  private:
    std::chrono::steady_clock::time_point lastBell{};
};

// How long the tones sound on the PC's tone generator, in clock ticks.
double TonesTicks(std::span<const Tone> tones);

// Waits for the clock ticks; a resize does not cut the wait short, a stop signal does.
void SleepTicks(double ticks);
