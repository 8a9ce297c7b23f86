#pragma once
// The keys a terminal sends and the PC key events they stand for: the escape sequences
// of xterm-compatible terminals, rxvt, tmux and the Linux console, the single bytes, and
// Esc followed by a byte (Alt with a key). Pure data with a lookup; no terminal access.

#include "platform/Machine.h"

#include <cstdint>
#include <optional>

// How an escape sequence begins: ESC [ (CSI), ESC O (SS3) or ESC [ [ (Linux console F1-F5).
enum class KeyIntroducer : std::uint8_t { Csi, Ss3, LinuxConsole };

// Modifier bits as xterm encodes them in a sequence (its parameter minus one).
namespace KeyModifier {
inline constexpr int Shift = 1, Alt = 2, Ctrl = 4, Meta = 8;
} // namespace KeyModifier

// The event for a complete sequence: its first number (1 where the terminal sends none
// before a letter), its final byte and its modifier bits; nothing for an unknown one.
std::optional<KeyEvent> SequenceKey(KeyIntroducer introducer, int number, char final,
                                    int modifiers);

// The event for one byte below 0x80 typed alone (ESC included: the Esc key).
KeyEvent ByteKey(std::uint8_t byte);

// The event for ESC followed by the byte (Alt held with that key), where the PC has one.
std::optional<KeyEvent> AltByteKey(std::uint8_t byte);
