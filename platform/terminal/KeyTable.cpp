#include "platform/terminal/KeyTable.h"

#include <array>
#include <string_view>

namespace {

// A key as the PC BIOS delivers it: character code and scan code.
struct PcCode {
    std::uint8_t character;
    std::uint8_t scan;
};

// The keys that terminals send as sequences or as named control bytes.
enum class NamedKey : std::uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PgUp,
    Left,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del,
    Tab,
    Backspace,
    Enter,
    Escape,
};

// Each named key plain and with Shift, Ctrl or Alt, as the PC's enhanced keyboard gives it.
struct NamedKeyForms {
    NamedKey key;
    PcCode plain, shift, ctrl, alt;
};

constexpr std::array<NamedKeyForms, 26> NamedKeyTable = {{
    {NamedKey::F1, {0, 59}, {0, 84}, {0, 94}, {0, 104}},
    {NamedKey::F2, {0, 60}, {0, 85}, {0, 95}, {0, 105}},
    {NamedKey::F3, {0, 61}, {0, 86}, {0, 96}, {0, 106}},
    {NamedKey::F4, {0, 62}, {0, 87}, {0, 97}, {0, 107}},
    {NamedKey::F5, {0, 63}, {0, 88}, {0, 98}, {0, 108}},
    {NamedKey::F6, {0, 64}, {0, 89}, {0, 99}, {0, 109}},
    {NamedKey::F7, {0, 65}, {0, 90}, {0, 100}, {0, 110}},
    {NamedKey::F8, {0, 66}, {0, 91}, {0, 101}, {0, 111}},
    {NamedKey::F9, {0, 67}, {0, 92}, {0, 102}, {0, 112}},
    {NamedKey::F10, {0, 68}, {0, 93}, {0, 103}, {0, 113}},
    {NamedKey::F11, {0, 133}, {0, 135}, {0, 137}, {0, 139}},
    {NamedKey::F12, {0, 134}, {0, 136}, {0, 138}, {0, 140}},
    {NamedKey::Home, {0, 71}, {0, 71}, {0, 119}, {0, 151}},
    {NamedKey::Up, {0, 72}, {0, 72}, {0, 141}, {0, 152}},
    {NamedKey::PgUp, {0, 73}, {0, 73}, {0, 132}, {0, 153}},
    {NamedKey::Left, {0, 75}, {0, 75}, {0, 115}, {0, 155}},
    {NamedKey::Right, {0, 77}, {0, 77}, {0, 116}, {0, 157}},
    {NamedKey::End, {0, 79}, {0, 79}, {0, 117}, {0, 159}},
    {NamedKey::Down, {0, 80}, {0, 80}, {0, 145}, {0, 160}},
    {NamedKey::PgDn, {0, 81}, {0, 81}, {0, 118}, {0, 161}},
    {NamedKey::Ins, {0, 82}, {0, 82}, {0, 146}, {0, 162}},
    {NamedKey::Del, {0, 83}, {0, 83}, {0, 147}, {0, 163}},
    {NamedKey::Tab, {9, 15}, {0, 15}, {0, 148}, {0, 165}},
    {NamedKey::Backspace, {8, 14}, {8, 14}, {127, 14}, {0, 14}},
    {NamedKey::Enter, {13, 28}, {13, 28}, {10, 28}, {0, 28}},
    {NamedKey::Escape, {27, 1}, {27, 1}, {27, 1}, {0, 1}},
}};

// One escape sequence: introducer, first number, final byte, the key, and the modifiers
// that the sequence itself implies (rxvt and the Linux console spell some Shift keys so).
struct SequenceRow {
    KeyIntroducer introducer;
    int number;
    char final;
    NamedKey key;
    int modifiers;
};

constexpr int S = KeyModifier::Shift, C = KeyModifier::Ctrl;
using KI = KeyIntroducer;
using NK = NamedKey;

constexpr std::array<SequenceRow, 57> SequenceTable = {{
    // xterm: cursor keys and F1-F4 as CSI 1 ; m X (plain: CSI X).
    {KI::Csi, 1, 'A', NK::Up, 0},
    {KI::Csi, 1, 'B', NK::Down, 0},
    {KI::Csi, 1, 'C', NK::Right, 0},
    {KI::Csi, 1, 'D', NK::Left, 0},
    {KI::Csi, 1, 'H', NK::Home, 0},
    {KI::Csi, 1, 'F', NK::End, 0},
    {KI::Csi, 1, 'P', NK::F1, 0},
    {KI::Csi, 1, 'Q', NK::F2, 0},
    {KI::Csi, 1, 'R', NK::F3, 0},
    {KI::Csi, 1, 'S', NK::F4, 0},
    {KI::Csi, 1, 'Z', NK::Tab, S},
    // rxvt: Shift with the cursor keys.
    {KI::Csi, 1, 'a', NK::Up, S},
    {KI::Csi, 1, 'b', NK::Down, S},
    {KI::Csi, 1, 'c', NK::Right, S},
    {KI::Csi, 1, 'd', NK::Left, S},
    // The editing and function keys as CSI n ; m ~ (xterm, tmux, rxvt, the Linux console).
    {KI::Csi, 1, '~', NK::Home, 0},
    {KI::Csi, 2, '~', NK::Ins, 0},
    {KI::Csi, 3, '~', NK::Del, 0},
    {KI::Csi, 4, '~', NK::End, 0},
    {KI::Csi, 5, '~', NK::PgUp, 0},
    {KI::Csi, 6, '~', NK::PgDn, 0},
    {KI::Csi, 7, '~', NK::Home, 0},
    {KI::Csi, 8, '~', NK::End, 0},
    {KI::Csi, 11, '~', NK::F1, 0},
    {KI::Csi, 12, '~', NK::F2, 0},
    {KI::Csi, 13, '~', NK::F3, 0},
    {KI::Csi, 14, '~', NK::F4, 0},
    {KI::Csi, 15, '~', NK::F5, 0},
    {KI::Csi, 17, '~', NK::F6, 0},
    {KI::Csi, 18, '~', NK::F7, 0},
    {KI::Csi, 19, '~', NK::F8, 0},
    {KI::Csi, 20, '~', NK::F9, 0},
    {KI::Csi, 21, '~', NK::F10, 0},
    {KI::Csi, 23, '~', NK::F11, 0},
    {KI::Csi, 24, '~', NK::F12, 0},
    // rxvt and the Linux console: Shift+F3 to Shift+F10 as F13 to F20.
    {KI::Csi, 25, '~', NK::F3, S},
    {KI::Csi, 26, '~', NK::F4, S},
    {KI::Csi, 28, '~', NK::F5, S},
    {KI::Csi, 29, '~', NK::F6, S},
    {KI::Csi, 31, '~', NK::F7, S},
    {KI::Csi, 32, '~', NK::F8, S},
    {KI::Csi, 33, '~', NK::F9, S},
    {KI::Csi, 34, '~', NK::F10, S},
    // SS3: F1-F4, and the cursor keys in application mode; rxvt's Ctrl with the cursor keys.
    {KI::Ss3, 1, 'P', NK::F1, 0},
    {KI::Ss3, 1, 'Q', NK::F2, 0},
    {KI::Ss3, 1, 'R', NK::F3, 0},
    {KI::Ss3, 1, 'S', NK::F4, 0},
    {KI::Ss3, 1, 'A', NK::Up, 0},
    {KI::Ss3, 1, 'B', NK::Down, 0},
    {KI::Ss3, 1, 'C', NK::Right, 0},
    {KI::Ss3, 1, 'D', NK::Left, 0},
    {KI::Ss3, 1, 'H', NK::Home, 0},
    {KI::Ss3, 1, 'F', NK::End, 0},
    {KI::Ss3, 1, 'a', NK::Up, C},
    {KI::Ss3, 1, 'b', NK::Down, C},
    {KI::Ss3, 1, 'c', NK::Right, C},
    {KI::Ss3, 1, 'd', NK::Left, C},
}};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr std::string_view LinuxConsoleFinals = "ABCDE";
constexpr std::array<NamedKey, 5> LinuxConsoleKeys = {NK::F1, NK::F2, NK::F3, NK::F4, NK::F5};

// rxvt ends modified editing keys with $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift) instead of ~.
struct FinalModifierRow {
    char final;
    int modifiers;
};
constexpr std::array<FinalModifierRow, 3> RxvtFinalTable = {{{'$', S}, {'^', C}, {'@', C | S}}};

// Rows of keys in the order of their PC scan codes, with the characters each key types
// unshifted and shifted (US layout), for Alt combinations and Ctrl+letter bytes.
struct KeyRow {
    std::string_view plain;
    std::string_view shifted;
    std::uint8_t firstScan;
};
constexpr std::array<KeyRow, 10> AltKeyRows = {{
    {"qwertyuiop", "QWERTYUIOP", 16},
    {"asdfghjkl", "ASDFGHJKL", 30},
    {"zxcvbnm", "ZXCVBNM", 44},
    {"1234567890", "!@#$%^&*()", 120}, // Alt with the top-row digits: 120-129
    {"-=", "_+", 130},
    {"[]", "{}", 26},
    {";'`", ":\"~", 39},
    {"\\", "|", 43},
    {",./", "<>?", 51},
    {" ", "", 57},
}};

// Control bytes that are not simply Ctrl with a letter.
struct ControlRow {
    std::uint8_t byte;
    PcCode code;
    bool ctrl;
};
constexpr std::array<ControlRow, 11> ControlTable = {{
    {0, {0, 3}, true},     // Ctrl+@ (Ctrl+2)
    {8, {8, 14}, false},   // Backspace
    {127, {8, 14}, false}, // Backspace as most terminals send it
    {9, {9, 15}, false},   // Tab
    {10, {13, 28}, false}, // Enter as a line feed
    {13, {13, 28}, false}, // Enter
    {27, {27, 1}, false},  // Esc
    {28, {28, 43}, true},  // Ctrl+Backslash
    {29, {29, 27}, true},  // Ctrl+]
    {30, {30, 7}, true},   // Ctrl+^ (Ctrl+6)
    {31, {31, 12}, true},  // Ctrl+_ (Ctrl+-)
}};

// Bytes that, after ESC, are Alt with a named key.
struct AltNamedRow {
    std::uint8_t byte;
    NamedKey key;
};
constexpr std::array<AltNamedRow, 5> AltNamedTable = {
    {{8, NK::Backspace}, {127, NK::Backspace}, {9, NK::Tab}, {10, NK::Enter}, {13, NK::Enter}}};

struct AltEntry {
    KeyEvent event;
    bool known = false;
};

// Every byte below 0x80 typed alone: itself, Ctrl+letter bytes with their letter's scan
// code, and the control bytes above.
constexpr std::array<KeyEvent, 128> BuildByteTable() {
    std::array<KeyEvent, 128> table{};
    for (int byte = 0; byte < 128; ++byte)
        table[byte] = KeyEvent{static_cast<std::uint8_t>(byte), 0, false, byte < 32, false};
    for (const KeyRow& row : AltKeyRows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const char letter = row.plain[i];
            if (letter >= 'a' && letter <= 'z')
                table[letter - 'a' + 1].scan = static_cast<std::uint8_t>(row.firstScan + i);
        }
    }
    for (const ControlRow& row : ControlTable)
        table[row.byte] = KeyEvent{row.code.character, row.code.scan, false, row.ctrl, false};
    return table;
}
constexpr std::array<KeyEvent, 128> ByteTable = BuildByteTable();

// Every printable byte after ESC: Alt with the key that types it (Shift for the shifted ones).
constexpr std::array<AltEntry, 128> BuildAltTable() {
    std::array<AltEntry, 128> table{};
    for (const KeyRow& row : AltKeyRows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const auto scan = static_cast<std::uint8_t>(row.firstScan + i);
            const auto byte = static_cast<unsigned char>(row.plain[i]);
            // Alt+Space is the one Alt key the BIOS delivers with its character.
            const std::uint8_t character = byte == ' ' ? ' ' : 0;
            table[byte] = {KeyEvent{character, scan, false, false, true}, true};
        }
        for (std::size_t i = 0; i < row.shifted.size(); ++i) {
            const auto scan = static_cast<std::uint8_t>(row.firstScan + i);
            table[static_cast<unsigned char>(row.shifted[i])] = {
                KeyEvent{0, scan, true, false, true}, true};
        }
    }
    return table;
}
constexpr std::array<AltEntry, 128> AltTable = BuildAltTable();

KeyEvent Resolve(NamedKey key, int modifiers) {
    const NamedKeyForms& forms = NamedKeyTable[static_cast<std::size_t>(key)];
    const bool shift = (modifiers & KeyModifier::Shift) != 0;
    const bool ctrl = (modifiers & KeyModifier::Ctrl) != 0;
    const bool alt = (modifiers & (KeyModifier::Alt | KeyModifier::Meta)) != 0;
    // The BIOS looks at Alt first, then Ctrl, then Shift.
    const PcCode code = alt ? forms.alt : ctrl ? forms.ctrl : shift ? forms.shift : forms.plain;
    return KeyEvent{code.character, code.scan, shift, ctrl, alt};
}

} // namespace

std::optional<KeyEvent> SequenceKey(KeyIntroducer introducer, int number, char final,
                                    int modifiers) {
    if (introducer == KeyIntroducer::LinuxConsole) {
        const auto at = LinuxConsoleFinals.find(final);
        if (at == std::string_view::npos || number != 1) return std::nullopt;
        return Resolve(LinuxConsoleKeys[at], modifiers);
    }
    if (introducer == KeyIntroducer::Csi) {
        for (const FinalModifierRow& row : RxvtFinalTable) {
            if (row.final == final) {
                final = '~';
                modifiers |= row.modifiers;
            }
        }
    }
    for (const SequenceRow& row : SequenceTable) {
        if (row.introducer == introducer && row.number == number && row.final == final)
            return Resolve(row.key, modifiers | row.modifiers);
    }
    return std::nullopt;
}

KeyEvent ByteKey(std::uint8_t byte) {
    return ByteTable[byte & 0x7F];
}

std::optional<KeyEvent> AltByteKey(std::uint8_t byte) {
    for (const AltNamedRow& row : AltNamedTable)
        if (row.byte == byte) return Resolve(row.key, KeyModifier::Alt);
    if (byte >= AltTable.size() || !AltTable[byte].known) return std::nullopt;
    return AltTable[byte].event;
}
