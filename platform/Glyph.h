#pragma once
// The code page 437 characters the screens and the listing draw, by name; the terminal
// machine knows a rule by them too.

namespace Glyph {
// The double-line box and the double rules.
inline constexpr char DoubleTopLeft = '\xC9';     // 201
inline constexpr char DoubleTopRight = '\xBB';    // 187
inline constexpr char DoubleBottomLeft = '\xC8';  // 200
inline constexpr char DoubleBottomRight = '\xBC'; // 188
inline constexpr char DoubleRule = '\xCD';        // 205
inline constexpr char DoubleSide = '\xBA';        // 186
inline constexpr char DoubleLeftTee = '\xCC';     // 204: a rule leaving the left side
inline constexpr char DoubleRightTee = '\xB9';    // 185: a rule meeting the right side
// The single rule and the shaded one.
inline constexpr char SingleRule = '\xC4'; // 196
inline constexpr char LightShade = '\xB0'; // 176
// The arrows of the scroll legends.
inline constexpr char ArrowUp = '\x18';   // 24
inline constexpr char ArrowDown = '\x19'; // 25
} // namespace Glyph
