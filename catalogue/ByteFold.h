#pragma once
// A table every byte of two texts is put through before they are compared, so that the
// bytes it maps alike (a capital and its small letter, an accented letter and its letter)
// compare equal.

#include <array>
#include <cstdint>
#include <string>

using ByteFold = std::array<std::uint8_t, 256>;

// The fold that maps every byte to itself.
ByteFold IdentityFold();

// The fold that puts a byte through first, then through second.
ByteFold ComposeFolds(const ByteFold& first, const ByteFold& second);

// Puts every byte of the text through the fold, in place.
void FoldInPlace(std::string& text, const ByteFold& fold);
