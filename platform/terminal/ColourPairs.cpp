#include "platform/terminal/ColourPairs.h"

#include "platform/TextScreen.h"
#include "platform/terminal/Curses.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int BorderPairBase = 1 + 128;

// A terminal whose colour numbers are 24-bit values (xterm-direct and the like, terminfo RGB).
bool TakesDirectColour() {
    char rgb[] = "RGB";
    if (COLORS <= 256) return false;
    return tigetflag(rgb) > 0 || tigetnum(rgb) > 0 || TerminfoString(rgb) != nullptr;
}

// The terminal's colour number for PC colour 0-15: its VGA value where the terminal takes
// it as such, otherwise (the low numbers of a direct-colour terminal still name its palette)
// the palette index.
int DirectColour(int pcColour) {
    const int rgb = static_cast<int>(VgaColours[pcColour & 15]);
    const char* sequence = TerminfoString("setaf");
    if (sequence == nullptr) return AnsiColour(pcColour);
    const std::string_view sent = tiparm(sequence, rgb);
    const bool asRgb =
        sent.find("38:2") != std::string_view::npos || sent.find("38;2") != std::string_view::npos;
    return asRgb ? rgb : AnsiColour(pcColour);
}

} // namespace

// Pairs are numbered from 1 (pair 0 is the terminal's own default). A terminal of exactly
// 64 pairs is one short: light grey on light grey, the one combination no screen writes
// text in, borrows black on light grey.
short ColourPairs::For(int foreground, int background) const {
    if (depth == ColourDepth::Mono) return 0;
    if (depth == ColourDepth::Sixteen) return static_cast<short>(1 + background * 16 + foreground);
    int index = background * 8 + (foreground & 7);
    if (pairsShort && index == 63) index = 7 * 8;
    return static_cast<short>(index + 1);
}

short ColourPairs::Border(int border) const {
    if (depth == ColourDepth::Sixteen) return static_cast<short>(BorderPairBase + (border & 15));
    if (depth == ColourDepth::Eight) return For(7, border & 7);
    return 0;
}

bool ColourPairs::LostCombination(int foreground, int background) const {
    return pairsShort && foreground == 7 && background == 7;
}

void ColourPairs::SetUp() {
    const char* noColor = std::getenv("NO_COLOR");
    if ((noColor && *noColor) || !has_colors()) return;
    if (start_color() != OK) return;
    use_default_colors();
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8 + 16) {
        depth = ColourDepth::Sixteen;
        // The terminal's number for each PC colour, worked out once for every pair.
        const bool direct = TakesDirectColour();
        std::array<int, 16> colour{};
        for (int pc = 0; pc < 16; ++pc) colour[pc] = direct ? DirectColour(pc) : AnsiColour(pc);
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 16; ++foreground)
                init_extended_pair(For(foreground, background), colour[foreground],
                                   colour[background]);
        // The border can be any of the 16 colours.
        for (int border = 0; border < 16; ++border)
            init_extended_pair(Border(border), colour[border], colour[border]);
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        depth = ColourDepth::Eight;
        pairsShort = COLOR_PAIRS == 64;
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 8; ++foreground) {
                if (LostCombination(foreground, background)) continue;
                init_pair(For(foreground, background), static_cast<short>(AnsiColour(foreground)),
                          static_cast<short>(AnsiColour(background)));
            }
    }
}
