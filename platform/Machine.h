#pragma once
// platform/ owns what the program stands on and nothing of it stands on: the PC in memory
// (TextScreen.h with the adapter's sixteen colours, this interface, its clock's moments in
// DateTime.h), its terminal, CUPS and test machines (terminal/, cups/, test/), code page
// 437 and its glyph names (Cp437.h, Glyph.h), the error types (Errors.h), the read/write
// retry loop (RetryIo.h), text made safe for standard error (SafeText.h) and the program's
// name and version (Version.h, generated). Only platform/ includes curses or CUPS headers.
//
// What stands in for the PC: the screen shown, the keyboard, tones, waiting, the
// printer port and the clock. The terminal machine and the test machine implement it;
// the program runs unchanged on either.

#include "platform/DateTime.h"
#include "platform/TextScreen.h"

#include <cstdint>
#include <span>
#include <vector>

// What a mouse report says, where the terminal reports the mouse: a click of its first
// button, or a step of its wheel.
enum class MouseAction : std::uint8_t { None, Click, WheelUp, WheelDown };

// One key as the PC BIOS gives it: extended keys (function, cursor, Alt combinations)
// have character 0 and their scan code; every other key its character code.
struct KeyEvent {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool shift = false; // modifiers held, as far as the terminal tells them
    bool ctrl = false;
    bool alt = false;
    // Part of a bracketed paste: text for a field being edited, never a trap or a command.
    bool pasted = false;
    // A character typed or pasted that code page 437 lacks and nothing stands in for: no
    // character (character and scan 0), refused with a beep by a field being edited.
    bool lacking = false;
    // A mouse report rather than a key (character and scan 0): what the mouse did.
    MouseAction mouse = MouseAction::None;
    // The cell (1-based) of a mouse report: the terminal's as decoded, the PC screen's once
    // the terminal machine has placed it. A key that a click stood for keeps the clicked
    // cell; a typed key has 0.
    std::uint16_t row = 0, column = 0;

    bool Extended() const { return character == 0; }
    bool Mouse() const { return mouse != MouseAction::None; }
    bool operator==(const KeyEvent&) const = default;

    static KeyEvent Char(std::uint8_t c) { return KeyEvent{c, 0}; }
    static KeyEvent Ext(std::uint8_t scanCode) { return KeyEvent{0, scanCode}; }
    static KeyEvent MouseAt(MouseAction action, int row, int column) {
        KeyEvent report;
        report.mouse = action;
        report.row = static_cast<std::uint16_t>(row);
        report.column = static_cast<std::uint16_t>(column);
        return report;
    }
};

// Scan codes of the extended keys the program compares.
namespace Scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr std::uint8_t ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PgDn = 81, Ins = 82, Del = 83;
} // namespace Scan

// Lock states as the keyboard layer reports them.
struct LockState {
    bool capsLock = false;
    bool numLock = false;
    bool operator==(const LockState&) const = default;
};

// The named sounds of the program, so that a backend that cannot play tones can still
// tell a key click from a warning.
enum class SoundName { Click, ErrorBeep, Alarm, Beep, PrintStart };

// One tone: frequency in hertz for a duration in clock ticks of 1/18.2 second.
struct Tone {
    int hertz;
    double ticks;
    bool operator==(const Tone&) const = default;
};

class Machine {
  public:
    virtual ~Machine() = default;

    // Shows the screen as it now stands (a backend may skip frames drawn in quick succession).
    virtual void Present(const TextScreen& screen) = 0;

    // Appends every key event that has arrived, without waiting.
    virtual void PollKeys(std::vector<KeyEvent>& into) = 0;

    // Blocks until input may be available (the caller then polls). A test machine
    // delivers its next scripted keys here, and ends the run when its script is over.
    virtual void WaitForKeys() = 0;

    // Plays the tones one after the other, returning when the last one is over.
    virtual void Play(SoundName name, std::span<const Tone> tones) = 0;

    // Waits for a number of clock ticks.
    virtual void Sleep(double ticks) = 0;

    virtual LockState Locks() = 0;
    virtual void ClearLocks() = 0;

    // The printer: a listing is one job, opened before its first byte and closed after
    // its last (also when it is abandoned, so what was sent gets printed). Open, Send and
    // Close return false when the printer fails (not ready, no destination, I/O error).
    virtual bool PrinterOpen(const char* title) = 0;
    virtual bool PrinterSend(std::uint8_t byte) = 0;
    virtual bool PrinterClose() = 0;

    virtual DateTime Now() = 0;
};
