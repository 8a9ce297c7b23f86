#pragma once
// The pens the screens write with in the text adapter's 16 colours (TextScreen.h), and the
// roles a pen plays on every screen (the highlighted option, a key cap, a refusal ...).

#include "platform/TextScreen.h"

#include <string_view>

// The foreground that shows the colour blinking.
constexpr int Blinking(Colour colour) {
    return colour + 16;
}

// A foreground (a colour, or a blinking one) on a background.
struct Pen {
    int foreground;
    int background = Colour::Black;
};

// The roles every screen gives its pens.
namespace Role {
inline constexpr Pen HighlightedOption{Colour::Black, Colour::LightGrey};
inline constexpr Pen OtherOption{Colour::Brown, Colour::Black};
inline constexpr Pen KeyCap{Colour::Black, Colour::LightGrey}; // " F1 ", " Esc "
inline constexpr Pen KeyMeaning{Colour::Brown, Colour::Black}; // " Help" after its cap
inline constexpr Pen Refusal{Colour::LightRed, Colour::Black}; // a refusal, a problem
inline constexpr Pen Warning{Colour::Yellow, Colour::Black};   // a warning, a notice
} // namespace Role

inline void SetPen(TextScreen& screen, Pen pen) {
    screen.SetColours(pen.foreground, pen.background);
}

// Writes the text at the position with the pen, which stays set.
inline void PrintAt(TextScreen& screen, int row, int column, std::string_view text, Pen pen) {
    screen.PrintAt(row, column, text, pen.foreground, pen.background);
}
