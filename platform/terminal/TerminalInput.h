#pragma once
// The keyboard side of the terminal: the bytes that arrive on standard input, decoded into
// PC key events, and the wait for them. A lone Esc (or an unfinished sequence) is decided
// once no further byte has followed it for the escape delay: ESCDELAY milliseconds, as
// curses programs take it, 50 when it is not set.

#include "platform/Machine.h"
#include "platform/terminal/KeyDecoder.h"

#include <chrono>
#include <optional>
#include <vector>

class TerminalInput {
  public:
    TerminalInput();

    // The characters of the bytes of 0x80 and above, where the terminal's character set is
    // not UTF-8 (see KeyDecoder).
    void ReadHighBytes(const std::optional<HighByteCharacters>& characters) {
        decoder.ReadHighBytes(characters);
    }

    // Decodes every byte that has arrived, and what is pending once the escape delay has
    // passed. A closed terminal ends the run as a hang-up.
    void Read(std::vector<KeyEvent>& keys);

    // Blocks until input arrives, the descriptor becomes readable (a signal came) or the
    // escape delay of a pending sequence runs out. A closed terminal ends the run.
    void Wait(int wakeDescriptor);

  private:
    KeyDecoder decoder;
    std::chrono::milliseconds escapeDelay;
    std::chrono::steady_clock::time_point lastInput{};
};

// The escape delay in milliseconds for a value of ESCDELAY (null when it is not set): a
// whole number from 0 to 10000, otherwise the default of 50.
int EscapeDelayMs(const char* value);

// The terminal's own keys among the keys read, taken out of them: Ctrl-L (repaint) and
// Ctrl-Z (when the terminal sends it as a byte rather than as its signal) never reach the
// program; while the size notice shows, q and Ctrl-C ask to quit.
struct TerminalKeys {
    bool repaint = false;
    bool quit = false;
};
TerminalKeys TakeTerminalKeys(std::vector<KeyEvent>& keys, bool sizeNotice);
