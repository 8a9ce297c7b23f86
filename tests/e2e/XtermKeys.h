/*
 * Constant strings to hand to TerminalSession::Send, each ending in a null byte so it also
 * converts to std::string_view.
 */
#pragma once
// The bytes an xterm sends for the keys the end-to-end tests type.

namespace XtermKeys {
inline constexpr const char* Enter = "\r";
// This byte also begins the arrow and function key strings, so only what follows it tells them
// apart.
inline constexpr const char* Esc = "\x1b";
inline constexpr const char* Backspace = "\x7f";
inline constexpr const char* Up = "\x1b[A";
inline constexpr const char* Down = "\x1b[B";
inline constexpr const char* Right = "\x1b[C";
inline constexpr const char* Left = "\x1b[D";
inline constexpr const char* Home = "\x1b[H";
inline constexpr const char* End = "\x1b[F";
inline constexpr const char* Insert = "\x1b[2~";
inline constexpr const char* PgUp = "\x1b[5~";
inline constexpr const char* PgDn = "\x1b[6~";
// F1, F2 and F4 begin with ESC O, F8 with ESC [.
inline constexpr const char* F1 = "\x1bOP";
inline constexpr const char* F2 = "\x1bOQ";
inline constexpr const char* F4 = "\x1bOS";
inline constexpr const char* F8 = "\x1b[19~";
} // namespace XtermKeys
