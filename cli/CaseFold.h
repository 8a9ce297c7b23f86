#pragma once
// Case folding of code page 437 text for a search that ignores case: ASCII letters and
// the code page's letters that come in both cases.

#include "browse/MatchList.h"

// Every upper-case letter to its lower-case one (A to a, Ç to ç, Ñ to ñ, Σ to σ ...);
// every other byte to itself.
const ByteFold& Cp437CaseFold();
