#pragma once
// The test machine: a scripted key queue, the screen kept in memory, a log of tones, a
// printer that keeps every byte (and can be told to fail), a fixed clock, no waiting.

#include "platform/Machine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Thrown by WaitForKeys when the script has nothing more to deliver: ends a test run.
struct ScriptEnded {};

struct SoundEntry {
    SoundName name;
    std::vector<Tone> tones;
};

class TestMachine final : public Machine {
  public:
    // One step of the script: keys delivered together, either when the program next
    // waits for keys, or (typed while busy) at its next poll. The optional check runs
    // just before the keys are delivered, with the screen as last presented.
    struct Step {
        std::vector<KeyEvent> keys;
        bool whilePolling = false;
        std::function<void()> check;
    };

    // Script building. Each call adds one step.
    TestMachine& Keys(std::vector<KeyEvent> keys);
    TestMachine& Key(KeyEvent key) { return Keys({key}); }
    TestMachine& Char(char c) { return Key(KeyEvent::Char(static_cast<std::uint8_t>(c))); }
    TestMachine& Ext(std::uint8_t scan) { return Key(KeyEvent::Ext(scan)); }
    // Every character of the text as one step each.
    TestMachine& Type(std::string_view text);
    // The text (code page 437 bytes) in one step as a bracketed paste arrives: every key
    // marked as pasted, each line feed and tab an Enter.
    TestMachine& Paste(std::string_view text);
    // Keys that arrive while the program is busy, at its next poll.
    TestMachine& KeysWhileBusy(std::vector<KeyEvent> keys);
    // A check run when the program next waits, before the next step's keys.
    TestMachine& Check(std::function<void()> check);
    bool ScriptDone() const { return script.empty() && ready.empty(); }

    // What the program last showed.
    const TextScreen& Shown() const { return shown; }

    std::vector<SoundEntry> sounds;
    double sleptTicks = 0;
    // Names of the sounds played, in order.
    std::vector<SoundName> SoundNames() const;
    int CountSounds(SoundName name) const;

    LockState locks;
    DateTime clock{1990, 4, 21, 14, 5};

    // Printer: bytes received, how often a job was opened and closed, and faults.
    std::vector<std::uint8_t> printed;
    int printerOpens = 0;
    int printerCloses = 0;
    bool printerAbsent = false;               // Open fails
    std::optional<std::size_t> printerFailAt; // Send fails when this many bytes were sent
    bool printerCloseFails = false;           // the job fails at its end
    std::string PrintedText() const { return std::string(printed.begin(), printed.end()); }
    // Runs before each printer byte is taken (a test may queue keys there).
    std::function<void(std::size_t)> onPrinterByte;

    void Present(const TextScreen& screen) override;
    void PollKeys(std::vector<KeyEvent>& into) override;
    void WaitForKeys() override;
    void Play(SoundName name, std::span<const Tone> tones) override;
    void Sleep(double ticks) override { sleptTicks += ticks; }
    LockState Locks() override { return locks; }
    void ClearLocks() override { locks = LockState{}; }
    bool PrinterOpen(const char* title) override;
    bool PrinterSend(std::uint8_t byte) override;
    bool PrinterClose() override {
        ++printerCloses;
        return !printerCloseFails;
    }
    DateTime Now() override { return clock; }

    std::string lastJobTitle;

  private:
    std::deque<Step> script;
    std::deque<KeyEvent> ready;
    TextScreen shown;
};
