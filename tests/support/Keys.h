#pragma once
// The keys the screen tests type, by name, as the test machine delivers them: an extended
// key as its scan code, every other key as its character.

#include "platform/Machine.h"

inline constexpr KeyEvent Enter{13, 0};
inline constexpr KeyEvent Esc{27, 0};
inline constexpr KeyEvent Backspace{8, 0};
inline constexpr KeyEvent Space{' ', 0};
inline constexpr KeyEvent Up{0, Scan::Up}, Down{0, Scan::Down}, Left{0, Scan::Left},
    Right{0, Scan::Right};
inline constexpr KeyEvent Home{0, Scan::Home}, End{0, Scan::End}, PgUp{0, Scan::PgUp},
    PgDn{0, Scan::PgDn};
inline constexpr KeyEvent Ins{0, Scan::Ins}, Del{0, Scan::Del};
inline constexpr KeyEvent F1{0, Scan::F1}, F2{0, Scan::F2}, F4{0, Scan::F4}, F8{0, Scan::F8};
