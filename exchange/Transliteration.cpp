#include "exchange/Transliteration.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The texts are string literals, so the views handed out stay valid for the whole run. An empty
// text is a real entry and means that the character is dropped.
struct StandIn {
    char32_t character;
    const char* text;
};

// Sorted by character, for a binary search.
constexpr StandIn StandInTable[] = {
    {0x00A0, " "},   // no-break space
    {0x00A9, "(c)"}, //
    {0x00AD, ""},    // soft hyphen
    {0x00AE, "(R)"}, //
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00C0, "A"},
    {0x00C1, "A"},
    {0x00C2, "A"},
    {0x00C3, "A"},
    {0x00C8, "E"},
    {0x00CA, "E"},
    {0x00CB, "E"},
    {0x00CC, "I"},
    {0x00CD, "I"},
    {0x00CE, "I"},
    {0x00CF, "I"},
    {0x00D0, "D"},
    {0x00D2, "O"},
    {0x00D3, "O"},
    {0x00D4, "O"},
    {0x00D5, "O"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00D9, "U"},
    {0x00DA, "U"},
    {0x00DB, "U"},
    {0x00DD, "Y"},
    {0x00DE, "Th"},
    {0x00E3, "a"},
    {0x00F0, "d"},
    {0x00F5, "o"},
    {0x00F8, "o"},
    {0x00FD, "y"},
    {0x00FE, "th"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0160, "S"},
    {0x0161, "s"},
    {0x0178, "Y"},
    {0x017D, "Z"},
    {0x017E, "z"},
    {0x02C6, "^"},
    {0x02DC, "~"},
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    {0x200B, ""},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2026, "..."},
    {0x202F, " "},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x2039, "<"},
    {0x203A, ">"},
    {0x2044, "/"},
    {0x205F, " "},
    {0x20AC, "EUR"},
    {0x2122, "TM"},
    {0x2212, "-"},
    {0x2215, "/"},
    {0x2248, "~"},
    {0x2264, "<="},
    {0x2265, ">="},
    // Lines, corners and blocks, for encodings that have none.
    {0x2500, "-"},
    {0x2502, "|"},
    {0x250C, "+"},
    {0x2510, "+"},
    {0x2514, "+"},
    {0x2518, "+"},
    {0x251C, "+"},
    {0x2524, "+"},
    {0x252C, "+"},
    {0x2534, "+"},
    {0x253C, "+"},
    {0x2550, "="},
    {0x2551, "|"},
    {0x2552, "+"},
    {0x2553, "+"},
    {0x2554, "+"},
    {0x2555, "+"},
    {0x2556, "+"},
    {0x2557, "+"},
    {0x2558, "+"},
    {0x2559, "+"},
    {0x255A, "+"},
    {0x255B, "+"},
    {0x255C, "+"},
    {0x255D, "+"},
    {0x255E, "+"},
    {0x255F, "+"},
    {0x2560, "+"},
    {0x2561, "+"},
    {0x2562, "+"},
    {0x2563, "+"},
    {0x2564, "+"},
    {0x2565, "+"},
    {0x2566, "+"},
    {0x2567, "+"},
    {0x2568, "+"},
    {0x2569, "+"},
    {0x256A, "+"},
    {0x256B, "+"},
    {0x256C, "+"},
    {0x2580, "#"},
    {0x2584, "#"},
    {0x2588, "#"},
    {0x258C, "#"},
    {0x2590, "#"},
    {0x2591, "#"},
    {0x2592, "#"},
    {0x2593, "#"},
    {0x25A0, "#"},
    {0x3000, " "},
    {0xFEFF, ""}, // a byte-order mark inside the text
};

// An entry put in the wrong place would make the search miss it or its neighbours without any
// sign, so the build stops instead. Two entries for the same character would pass this test, and
// the search would then find the first.
static_assert(std::is_sorted(std::begin(StandInTable), std::end(StandInTable),
                             [](const StandIn& a, const StandIn& b) {
                                 return a.character < b.character;
                             }));

} // namespace

std::optional<std::string_view> Transliteration(char32_t character) {
    const auto found =
        std::lower_bound(std::begin(StandInTable), std::end(StandInTable), character,
                         [](const StandIn& entry, char32_t c) { return entry.character < c; });
    // The search gives the first entry not below the character, which may be a different one:
    // U+00C4 lands on U+00C8. Above U+FEFF it gives the end, so that has to be tested before the
    // entry is read.
    if (found == std::end(StandInTable) || found->character != character) return std::nullopt;
    return found->text;
}
