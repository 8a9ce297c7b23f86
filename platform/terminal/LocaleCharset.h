#pragma once
// The character set of the locale Tapolog runs under, for the terminal: what it holds,
// what it stands in for the rest, and how the bytes typed in it read. Under C and POSIX
// (whose character set is plain ASCII) the terminal is taken as UTF-8, since most
// terminals started that way are.

#include "platform/terminal/KeyDecoder.h" // HighByteCharacters
#include "platform/terminal/TerminalGlyphs.h"

#include <array>
#include <optional>
#include <string>

// Takes the locale from the environment for everything, and a UTF-8 character type where
// that locale is C or POSIX.
void TakeLocale();

bool LocaleIsUtf8();

// The locale's name for the character type (en_US.ISO-8859-1) and its character set.
std::string LocaleName();
std::string LocaleCodeset();

// The locale's character set as the glyphs need it (under UTF-8 it holds everything).
CharsetView LocaleCharset();

// The characters of the bytes 0x80-0xFF in the locale's character set, 0 for a byte that
// is no character on its own; nothing under UTF-8.
std::optional<HighByteCharacters> LocaleHighBytes();
