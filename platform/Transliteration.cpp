/*
 * Turns one character into plainer text by trying two sources in order. A fixed table is asked
 * first and its answer is final; only a character missing there goes on to utf8proc, loaded at
 * that point, which splits it into base characters and marks. Each base is then written with as
 * many of its marks as code page 437 can show, or through the table again, and one base that fits
 * neither way makes the whole character fail. An empty result and no result differ throughout:
 * empty means the character is known and shows as nothing.
 */
#include "platform/Transliteration.h"

#include "platform/Cp437.h"
#include "platform/LoadedLibrary.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <utf8proc.h>

namespace {

struct StandIn {
    char32_t character;
    // UTF-8, copied into the result without a check against the code page. A new entry must
    // therefore keep to ASCII or to characters code page 437 holds, as the two escaped bytes at
    // 0x1E9F (a small delta) do.
    const char* text;
};

// What Unicode's decompositions do not give: punctuation, blanks, symbols, lines, and the
// letters that have no decomposition (a stroke, a hook or a turned form is part of the
// letter there), each as the letter it is built on or the one it looks most like. Sorted
// by character, for a binary search.
constexpr StandIn StandInTable[] = {
    {0x00A0, " "},
    {0x00A9, "(c)"},
    {0x00AD, ""},
    {0x00AE, "(R)"},
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00D0, "D"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00DE, "Th"},
    {0x00F0, "d"},
    {0x00F8, "o"},
    {0x00FE, "th"},
    {0x0110, "D"},
    {0x0111, "d"},
    {0x0126, "H"},
    {0x0127, "h"},
    {0x0131, "i"},
    {0x0138, "k"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x014A, "N"},
    {0x014B, "n"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0166, "T"},
    {0x0167, "t"},
    {0x0180, "b"},
    {0x0181, "B"},
    {0x0182, "B"},
    {0x0183, "b"},
    {0x0184, "b"},
    {0x0185, "b"},
    {0x0186, "O"},
    {0x0187, "C"},
    {0x0188, "c"},
    {0x0189, "D"},
    {0x018A, "D"},
    {0x018B, "D"},
    {0x018C, "d"},
    {0x018D, "d"},
    {0x018E, "E"},
    {0x018F, "E"},
    {0x0190, "E"},
    {0x0191, "F"},
    {0x0193, "G"},
    {0x0194, "G"},
    {0x0195, "hv"},
    {0x0196, "I"},
    {0x0197, "I"},
    {0x0198, "K"},
    {0x0199, "k"},
    {0x019A, "l"},
    {0x019B, "l"},
    {0x019C, "M"},
    {0x019D, "N"},
    {0x019E, "n"},
    {0x019F, "O"},
    {0x01A2, "OI"},
    {0x01A3, "oi"},
    {0x01A4, "P"},
    {0x01A5, "p"},
    {0x01A6, "R"},
    {0x01A7, "S"},
    {0x01A8, "s"},
    {0x01A9, "S"},
    {0x01AA, "s"},
    {0x01AB, "t"},
    {0x01AC, "T"},
    {0x01AD, "t"},
    {0x01AE, "T"},
    {0x01B1, "U"},
    {0x01B2, "V"},
    {0x01B3, "Y"},
    {0x01B4, "y"},
    {0x01B5, "Z"},
    {0x01B6, "z"},
    {0x01B7, "Z"},
    {0x01B8, "Z"},
    {0x01B9, "z"},
    {0x01BA, "z"},
    {0x01BB, "2"},
    {0x01BC, "5"},
    {0x01BD, "5"},
    {0x01BE, "'"},
    {0x01BF, "w"},
    {0x01C0, "|"},
    {0x01C1, "||"},
    {0x01C2, "+"},
    {0x01C3, "!"},
    {0x01DD, "e"},
    {0x01E4, "G"},
    {0x01E5, "g"},
    {0x01F6, "Hv"},
    {0x01F7, "W"},
    {0x021C, "Gh"},
    {0x021D, "gh"},
    {0x0220, "N"},
    {0x0221, "d"},
    {0x0222, "OU"},
    {0x0223, "ou"},
    {0x0224, "Z"},
    {0x0225, "z"},
    {0x0234, "l"},
    {0x0235, "n"},
    {0x0236, "t"},
    {0x0237, "j"},
    {0x0238, "db"},
    {0x0239, "qp"},
    {0x023A, "A"},
    {0x023B, "C"},
    {0x023C, "c"},
    {0x023D, "L"},
    {0x023E, "T"},
    {0x023F, "s"},
    {0x0240, "z"},
    {0x0241, "'"},
    {0x0242, "'"},
    {0x0243, "B"},
    {0x0244, "U"},
    {0x0245, "V"},
    {0x0246, "E"},
    {0x0247, "e"},
    {0x0248, "J"},
    {0x0249, "j"},
    {0x024A, "Q"},
    {0x024B, "q"},
    {0x024C, "R"},
    {0x024D, "r"},
    {0x024E, "Y"},
    {0x024F, "y"},
    {0x0292, "z"},
    {0x02BC, "'"},
    {0x02BE, "'"},
    {0x02C6, "^"},
    {0x02DC, "~"},
    {0x1E9C, "s"},
    {0x1E9D, "s"},
    {0x1E9E, "SS"},
    {0x1E9F, "\xCE\xB4"},
    {0x1EFA, "LL"},
    {0x1EFB, "ll"},
    {0x1EFC, "V"},
    {0x1EFD, "v"},
    {0x1EFE, "Y"},
    {0x1EFF, "y"},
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

// An entry out of order stops the build, because the binary search would miss entries without any
// sign. Equal neighbours pass this test, and the search would then find the first of them.
static_assert(std::is_sorted(std::begin(StandInTable), std::end(StandInTable),
                             [](const StandIn& a, const StandIn& b) {
                                 return a.character < b.character;
                             }));

// An empty view is a real answer (U+00AD gives one), so callers have to test the optional and not
// the text.
std::optional<std::string_view> TableStandIn(char32_t character) {
    const auto found =
        std::lower_bound(std::begin(StandInTable), std::end(StandInTable), character,
                         [](const StandIn& entry, char32_t c) { return entry.character < c; });
    // The search yields the first entry not below the character, which may be a later one: U+00AA
    // lands on the entry for U+00AD and is turned away here. Above U+FEFF it yields the end, which
    // must be tested before it is read.
    if (found == std::end(StandInTable) || found->character != character) return std::nullopt;
    return found->text;
}

// utf8proc, loaded when the first character the table does not know is looked at rather
// than at start-up, which never needs it.
struct Utf8procLibrary {
    // The types come from the library's header without linking to its functions, so the header
    // built against has to agree with the library version loaded by name.
    decltype(&::utf8proc_decompose_char) DecomposeChar;
    decltype(&::utf8proc_normalize_utf32) NormalizeUtf32;
    decltype(&::utf8proc_category) Category;
};

// The outcome of the first call is kept for the rest of the run, a failure too, so unlike the CUPS
// library this one is not tried again.
const Utf8procLibrary* LoadUtf8proc() {
    static Utf8procLibrary utf8proc{};
    static const bool loaded = LoadLibrary("libutf8proc.so.2", [](void* library) {
        // The search stops at the first call not found, which can leave the struct partly filled;
        // the null returned in that case keeps it from being used.
        return FindCall(library, "utf8proc_decompose_char", utf8proc.DecomposeChar) &&
               FindCall(library, "utf8proc_normalize_utf32", utf8proc.NormalizeUtf32) &&
               FindCall(library, "utf8proc_category", utf8proc.Category);
    });
    return loaded ? &utf8proc : nullptr;
}

// Must be true of a character before it goes to Append, which takes the code page lookup's result
// without testing it.
bool Held(char32_t character) {
    return (character >= 0x20 && character < 0x7F) || UnicodeToCp437(character).has_value();
}

void Append(std::string& text, char32_t held) {
    // Below 0x80 the character's number serves directly as the code page byte, since printable
    // ASCII has the same numbers in both.
    text += Cp437Glyph(held < 0x80 ? static_cast<std::uint8_t>(held) : *UnicodeToCp437(held));
}

} // namespace

std::optional<std::string> Transliteration(char32_t character) {
    // The table goes first so that its choice beats the decomposition: U+00B4 becomes an
    // apostrophe, where utf8proc would give a blank with a combining accent.
    if (const std::optional<std::string_view> standIn = TableStandIn(character))
        return std::string(*standIn);
    const Utf8procLibrary* utf8proc = LoadUtf8proc();
    if (!utf8proc || character > 0x10FFFF) return std::nullopt;
    const auto isMark = [&](utf8proc_int32_t c) {
        const utf8proc_category_t category = utf8proc->Category(c);
        return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
               category == UTF8PROC_CATEGORY_ME;
    };
    const auto code = static_cast<utf8proc_int32_t>(character);
    // The compatibility decomposition: base characters, each followed by its marks.
    std::array<utf8proc_int32_t, 32> parts{};
    int boundary = 0;
    const utf8proc_ssize_t count = utf8proc->DecomposeChar(
        code, parts.data(), parts.size(),
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), &boundary);
    // A negative count is an error. One above the array's size is the room that would have been
    // needed, so the parts are not all there.
    if (count <= 0 || count > static_cast<utf8proc_ssize_t>(parts.size())) return std::nullopt;
    if (count == 1 && parts[0] == code) {
        // A mark on its own (as a decomposed text has them) stands for nothing.
        if (isMark(code)) return std::string();
        // This also meets characters the code page holds, such as α: the caller wants something in
        // place of the character, and there is nothing plainer.
        return std::nullopt;
    }
    std::string text;
    // Each round takes one base and the marks after it. The ligature ﬁ takes two rounds, f and
    // then i, and gives "fi".
    for (utf8proc_ssize_t at = 0; at < count;) {
        const utf8proc_int32_t base = parts[static_cast<std::size_t>(at)];
        utf8proc_ssize_t end = at + 1;
        while (end < count && isMark(parts[static_cast<std::size_t>(end)])) ++end;
        // Only the first part can be a mark here, as later ones are taken in with their base.
        // U+0344 is two marks without a base and ends as empty text.
        if (isMark(base)) {
            at = end;
            continue;
        }
        if (Held(static_cast<char32_t>(base))) {
            // The base with as many of its marks as compose into one character the code page
            // holds (ǘ is ü), else the base alone (é, for an encoding that lacks it, is e).
            char32_t best = static_cast<char32_t>(base);
            // Tries all the marks first, then drops them from the end. For ǘ (u, diaeresis, acute)
            // two marks give back ǘ itself, which is refused; one mark gives ü, which is taken.
            for (utf8proc_ssize_t marks = end - at - 1; marks > 0; --marks) {
                // Composing overwrites the array, so each try starts from a fresh copy of the
                // parts.
                std::array<utf8proc_int32_t, 32> composed{};
                std::copy_n(parts.begin() + at, marks + 1, composed.begin());
                // A result of one character means every mark was absorbed. The character asked
                // about is refused even if the code page holds it, since returning it would
                // replace nothing: é therefore falls back to e.
                if (utf8proc->NormalizeUtf32(composed.data(), marks + 1, UTF8PROC_COMPOSE) == 1 &&
                    composed[0] != code && UnicodeToCp437(static_cast<char32_t>(composed[0]))) {
                    best = static_cast<char32_t>(composed[0]);
                    break;
                }
            }
            Append(text, best);
        } else if (const std::optional<std::string_view> standIn =
                       TableStandIn(static_cast<char32_t>(base))) {
            // The marks are dropped here: Ǿ splits into Ø and an acute, and the table turns Ø into
            // O.
            text += *standIn;
        } else {
            // Text gathered from earlier bases is given up too, so a caller never gets part of a
            // character.
            return std::nullopt;
        }
        at = end;
    }
    return text;
}
