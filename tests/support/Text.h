#pragma once
// Texts for expectations: fields and screen runs padded to their width.

#include <cstddef>
#include <string>

// The text padded on the right with blanks to the width (a longer text is cut).
inline std::string Padded(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// A run of n blanks.
inline std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
