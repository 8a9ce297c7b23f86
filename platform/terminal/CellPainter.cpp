/*
 * Turns character and attribute bytes into lookup tables once, so that drawing a cell needs no
 * colour or charset decisions. SetUp must run before Put or PutBorder; both write to stdscr and
 * leave refreshing to the caller.
 */
#include "platform/terminal/CellPainter.h"

#include "platform/TextScreen.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/LocaleCharset.h"

void CellPainter::SetUp() {
    colours.SetUp();
    // Read only after colours.SetUp, since the depth stays Mono until then.
    const ColourDepth depth = colours.Depth();
    const std::array<TerminalGlyph, 256> chosen = ChooseTerminalGlyphs(LocaleCharset());
    for (int code = 0; code < 256; ++code) {
        glyphs[code] = static_cast<wchar_t>(chosen[code].character);
        lineDrawing[code] = chosen[code].lineDrawing;
    }
    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        const CellStyle style = StyleForAttribute(byte, depth);
        attr_t attrs = A_NORMAL;
        if (style.bold) attrs |= A_BOLD;
        if (style.blink) attrs |= A_BLINK;
        if (style.reverse) attrs |= A_REVERSE;
        if (style.underline) attrs |= A_UNDERLINE;
        const int foreground = AttributeForeground(byte);
        const int background = AttributeBackground(byte);
        attributes[attribute] = static_cast<unsigned>(attrs);
        // Takes PC colour numbers, not the style's terminal ones: foreground 15 on background 1 is
        // pair 32 at sixteen colours, pair 16 plus bold at eight.
        pairs[attribute] = colours.For(foreground, background);
        // Light grey on light grey shows nothing, whatever pair it borrows.
        blank[attribute] = style.blank || colours.LostCombination(foreground, background);
    }
}

void CellPainter::Put(int row, int column, std::uint16_t cell) const {
    const auto code = static_cast<std::uint8_t>(cell & 0xFF);
    const auto attribute = static_cast<std::uint8_t>(cell >> 8);
    const bool shown = !blank[attribute];
    const wchar_t text[2] = {shown ? glyphs[code] : L' ', L'\0'};
    attr_t attrs = static_cast<attr_t>(attributes[attribute]);
    // A blanked cell holds a space, which must not be looked up in the line-drawing set.
    if (shown && lineDrawing[code]) attrs |= A_ALTCHARSET;
    cchar_t character;
    setcchar(&character, text, attrs, pairs[attribute], nullptr);
    mvwadd_wch(stdscr, row, column, &character);
}

void CellPainter::PutBorder(int row, int column, int border) const {
    const wchar_t text[2] = {L' ', L'\0'};
    cchar_t character;
    // A space shows only the pair's background; at eight colours border 9 therefore looks like 1.
    setcchar(&character, text, A_NORMAL, colours.Border(border), nullptr);
    mvwadd_wch(stdscr, row, column, &character);
}
