// Case folding for a search that ignores case: every capital the code page holds with its
// small letter becomes that small letter, and no other byte moves.

#include "catalogue/CaseFold.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(CaseFold, EveryCapitalWithItsSmallLetterFoldsAndNothingElseMoves) {
    std::map<int, int> folded;
    for (int c = 'A'; c <= 'Z'; ++c) folded[c] = c - 'A' + 'a';
    // By byte value, as the code page numbers them: Ç Ä Å É Æ Ö Ü Ñ Σ Φ. Its capitals
    // without a small letter (Γ Θ Ω) and small letters without a capital (ÿ ƒ α ß π δ) stay.
    const std::map<int, int> codePage = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                         {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4},
                                         {0xE4, 0xE5}, {0xE8, 0xED}};
    folded.insert(codePage.begin(), codePage.end());
    const ByteFold& fold = Cp437CaseFold();
    for (int c = 0; c < 256; ++c) {
        const auto found = folded.find(c);
        const int expected = found == folded.end() ? c : found->second;
        EXPECT_EQ(fold[static_cast<std::size_t>(c)], expected) << "byte " << c;
    }
}

} // namespace
