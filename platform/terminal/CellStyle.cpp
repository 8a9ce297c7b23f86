#include "platform/terminal/CellStyle.h"

#include "platform/TextScreen.h"

#include <array>

namespace {

// PC colour order black, blue, green, cyan, red, magenta, brown, light grey against the
// terminal's black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<int, 8> PcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int Black = 0, Blue = 1, LightGrey = 7;

} // namespace

int AnsiColour(int pcColour) {
    const int base = PcToAnsi[pcColour & 7];
    return (pcColour & 8) ? base + 8 : base;
}

CellStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth) {
    const int foreground = AttributeForeground(attribute);
    const int background = AttributeBackground(attribute);
    CellStyle style;
    style.blink = AttributeBlink(attribute);
    switch (depth) {
    case ColourDepth::Sixteen:
        style.foreground = AnsiColour(foreground);
        style.background = AnsiColour(background);
        break;
    case ColourDepth::Eight:
        style.foreground = AnsiColour(foreground & 7);
        style.background = AnsiColour(background);
        style.bold = foreground >= 8;
        break;
    case ColourDepth::Mono:
        // The monochrome adapter: a light grey background is reverse video, black on black
        // invisible, blue foreground underlined, the intensity bit bright.
        style.bold = foreground >= 8;
        if (background == LightGrey) {
            style.reverse = true;
        } else if ((foreground & 7) == Black && background == Black) {
            style.blank = true;
            style.bold = false;
        } else if ((foreground & 7) == Blue) {
            style.underline = true;
        }
        break;
    }
    return style;
}
