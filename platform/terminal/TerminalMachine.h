#pragma once
// The terminal machine: the PC's screen and keyboard on an ncursesw terminal, the
// terminal bell for warning sounds, CUPS for the printer, the system clock. Its parts,
// one file each: the modes taken over and given back (TerminalModes), the signals
// (TerminalSignals), the screen drawn (ScreenOutput, CellPainter, ColourPairs,
// ScreenLayout, CursorShape), the keys read (TerminalInput, KeyDecoder, KeyTable), the
// sounds and waits (TerminalSound) and the printer (platform/cups).

#include "platform/Errors.h" // TerminalSignal
#include "platform/Machine.h"

#include <memory>

class TerminalMachine final : public Machine {
  public:
    // Takes over the terminal (raw keys, no echo, hidden cursor, alternate screen) and
    // installs the signal handlers. Throws TerminalRefused when standard input or
    // output is not a terminal or the terminal cannot be used.
    TerminalMachine();
    ~TerminalMachine() override; // restores the terminal
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    // Gives the terminal back exactly as it was found; safe to call more than once.
    void Restore();

    void Present(const TextScreen& screen) override;
    void PollKeys(std::vector<KeyEvent>& into) override;
    void WaitForKeys() override;
    void Play(SoundName name, std::span<const Tone> tones) override;
    void Sleep(double ticks) override;
    LockState Locks() override;
    void ClearLocks() override;
    bool PrinterOpen(const char* title) override;
    bool PrinterSend(std::uint8_t byte) override;
    bool PrinterClose() override;
    DateTime Now() override;

  private:
    struct State;
    std::unique_ptr<State> state;
};
