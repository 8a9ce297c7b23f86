#pragma once
// The key codes the screens compare, as GetKey delivers them: an extended key as its scan
// code, every other key as its lower-cased character code. A character and an extended key
// with the same code act alike ("<" is F2, Alt+D is Space), as they always have.

#include "platform/Machine.h"

namespace PcKey {
inline constexpr int Backspace = 8, Enter = 13, Esc = 27, Space = 32;
inline constexpr int F1 = Scan::F1, F2 = Scan::F2, F3 = Scan::F3, F4 = Scan::F4, F5 = Scan::F5,
                     F6 = Scan::F6, F7 = Scan::F7, F8 = Scan::F8, F9 = Scan::F9, F10 = Scan::F10;
inline constexpr int Home = Scan::Home, Up = Scan::Up, PgUp = Scan::PgUp, Left = Scan::Left,
                     Right = Scan::Right, End = Scan::End, Down = Scan::Down, PgDn = Scan::PgDn,
                     Ins = Scan::Ins, Del = Scan::Del;
// The answers of a yes/no question, either case.
inline constexpr int Y = 'y', N = 'n';
} // namespace PcKey
