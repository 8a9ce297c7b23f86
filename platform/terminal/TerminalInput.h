#pragma once
// The keyboard side of the terminal: the bytes that arrive on standard input, decoded into
// PC key events, and the wait for them. A lone Esc (or an unfinished sequence) is decided
// once no further byte has followed it for the escape delay.

#include "platform/Machine.h"
#include "platform/terminal/KeyDecoder.h"

#include <chrono>
#include <vector>

class TerminalInput {
  public:
    // Decodes every byte that has arrived, and what is pending once the escape delay has
    // passed. A closed terminal ends the run as a hang-up.
    void Read(std::vector<KeyEvent>& keys);

    // Blocks until input arrives, the descriptor becomes readable (a signal came) or the
    // escape delay of a pending sequence runs out. A closed terminal ends the run.
    void Wait(int wakeDescriptor);

  private:
    KeyDecoder decoder;
    std::chrono::steady_clock::time_point lastInput{};
};
