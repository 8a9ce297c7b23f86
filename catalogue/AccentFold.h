#pragma once
// Accent folding of code page 437 text for comparisons that ignore accents: each accented
// Latin letter the code page holds taken as its letter without the accent (é and É as e
// and E, ç as c, ñ as n). Case is kept; fold it as well to take é, É and e alike.

#include "catalogue/ByteFold.h"

#include <string>
#include <string_view>

// Every accented letter to its unaccented one of the same case; every other byte, the
// ligatures æ and Æ and the Greek letters included, to itself.
const ByteFold& Cp437AccentFold();

// The UTF-8 text with the accent taken off every accented letter that code page 437 holds
// in either case (so È, which the code page lacks, as E beside è), for a pattern typed
// in UTF-8 that is to meet folded code page 437 text; every other character as it is.
std::string WithoutAccents(std::string_view utf8);
