#pragma once
// Case folding of code page 437 text for a search that ignores case: ASCII letters and
// the code page's letters that come in both cases.

#include "catalogue/ByteFold.h"

#include <string>
#include <string_view>

// Every upper-case letter to its lower-case one (A to a, Ç to ç, Ñ to ñ, Σ to σ ...);
// every other byte to itself.
const ByteFold& Cp437CaseFold();

// The UTF-8 pattern of a search that ignores case, with each letter that code page 437
// holds only in the other case (È, Â, Ó, ω, Π ...) put in that case (è, â, ó, Ω, π).
std::string InCp437Case(std::string_view utf8);
