#include "platform/terminal/CursorShape.h"

#include "platform/terminal/TerminalWrite.h"

#include <array>

namespace {

// Terminal families (TERM prefixes) that take DECSCUSR though their terminfo may not say so.
constexpr std::array<std::string_view, 12> DecscusrFamilies = {
    "xterm", "tmux",      "screen", "vte",     "gnome", "konsole",
    "foot",  "alacritty", "kitty",  "wezterm", "st-",   "rxvt-unicode",
};

struct ShapeSequences {
    std::string_view underline;
    std::string_view block;
    std::string_view reset;
};

// Indexed by CursorShapeControl. The PC cursor blinks, so the blinking shapes; the console's
// lower half (4) is the PC's insert shape exactly.
constexpr std::array<ShapeSequences, 3> ShapeTable = {{
    {"", "", ""},
    {"\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
    {"\x1b[?2c", "\x1b[?4c", "\x1b[?0c"},
}};

} // namespace

CursorShapeControl DetectCursorShapeControl(std::string_view term, bool terminfoHasSs) {
    if (term == "linux" || term.starts_with("linux-")) return CursorShapeControl::LinuxConsole;
    if (terminfoHasSs) return CursorShapeControl::Decscusr;
    for (std::string_view family : DecscusrFamilies)
        if (term.starts_with(family)) return CursorShapeControl::Decscusr;
    return CursorShapeControl::None;
}

std::string_view CursorShapeSequence(CursorShapeControl control, int start, int end) {
    const ShapeSequences& sequences = ShapeTable[static_cast<int>(control)];
    // Anything reaching up to the middle of the cell or higher is the big (insert) shape.
    const bool big = start <= end && start < 6;
    return big ? sequences.block : sequences.underline;
}

std::string_view CursorShapeReset(CursorShapeControl control) {
    return ShapeTable[static_cast<int>(control)].reset;
}

void CursorShapeSender::Send(int start, int end) {
    const std::string_view sequence = CursorShapeSequence(control, start, end);
    if (sequence.empty() || sequence == sent) return;
    WriteToTerminal(sequence);
    sent = sequence;
    changed = true;
}

void CursorShapeSender::Reset() {
    if (changed) WriteToTerminal(CursorShapeReset(control));
    sent = {};
    changed = false;
}
