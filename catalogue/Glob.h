#pragma once
// The shell's wildcard patterns, matched against a whole text byte by byte: * any run of
// bytes, ? any one byte, [...] one of a set ([a-c], [!x] or [^x] for its complement),
// and a backslash taking the next byte as itself.

#include <string_view>

bool GlobMatches(std::string_view pattern, std::string_view text);
