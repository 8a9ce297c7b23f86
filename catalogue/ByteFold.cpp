/*
 * Builds, chains and applies 256-entry tables indexed by a byte's unsigned value.
 */
#include "catalogue/ByteFold.h"

ByteFold IdentityFold() {
    ByteFold fold;
    for (std::size_t c = 0; c < fold.size(); ++c) fold[c] = static_cast<std::uint8_t>(c);
    return fold;
}

ByteFold ComposeFolds(const ByteFold& first, const ByteFold& second) {
    ByteFold fold;
    for (std::size_t c = 0; c < fold.size(); ++c) fold[c] = second[first[c]];
    return fold;
}

void FoldInPlace(std::string& text, const ByteFold& fold) {
    // Where char is signed, a byte above 127 would index out of range without the cast.
    for (char& c : text) c = static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
}
