/*
 * Converts between code page 437 bytes, their glyphs in UTF-8 and Unicode characters. GlyphTable
 * is the single source: CodePointTable decodes it, and ReverseTable inverts that, each built on
 * first use and kept. The same Utf8Decoder that reads outside text also decodes the table, so the
 * two directions agree. Text on its way to the code page goes byte by byte through Take, and each
 * completed character through UnicodeToCp437.
 */
#include "platform/Cp437.h"

#include <array>
#include <unordered_map>

namespace {

// An entry's position is its code, so the order must not change.
constexpr std::array<const char*, 256> GlyphTable = {
    " ", "☺", "☻",  "♥", "♦",  "♣", "♠", "•", // 00
    "◘", "○", "◙",  "♂", "♀",  "♪", "♫", "☼", // 08
    "►", "◄", "↕",  "‼", "¶",  "§", "▬", "↨", // 10
    "↑", "↓", "→",  "←", "∟",  "↔", "▲", "▼", // 18
    " ", "!", "\"", "#", "$",  "%", "&", "'", // 20
    "(", ")", "*",  "+", ",",  "-", ".", "/", // 28
    "0", "1", "2",  "3", "4",  "5", "6", "7", // 30
    "8", "9", ":",  ";", "<",  "=", ">", "?", // 38
    "@", "A", "B",  "C", "D",  "E", "F", "G", // 40
    "H", "I", "J",  "K", "L",  "M", "N", "O", // 48
    "P", "Q", "R",  "S", "T",  "U", "V", "W", // 50
    "X", "Y", "Z",  "[", "\\", "]", "^", "_", // 58
    "`", "a", "b",  "c", "d",  "e", "f", "g", // 60
    "h", "i", "j",  "k", "l",  "m", "n", "o", // 68
    "p", "q", "r",  "s", "t",  "u", "v", "w", // 70
    "x", "y", "z",  "{", "|",  "}", "~", "⌂", // 78
    "Ç", "ü", "é",  "â", "ä",  "à", "å", "ç", // 80
    "ê", "ë", "è",  "ï", "î",  "ì", "Ä", "Å", // 88
    "É", "æ", "Æ",  "ô", "ö",  "ò", "û", "ù", // 90
    "ÿ", "Ö", "Ü",  "¢", "£",  "¥", "₧", "ƒ", // 98
    "á", "í", "ó",  "ú", "ñ",  "Ñ", "ª", "º", // A0
    "¿", "⌐", "¬",  "½", "¼",  "¡", "«", "»", // A8
    "░", "▒", "▓",  "│", "┤",  "╡", "╢", "╖", // B0
    "╕", "╣", "║",  "╗", "╝",  "╜", "╛", "┐", // B8
    "└", "┴", "┬",  "├", "─",  "┼", "╞", "╟", // C0
    "╚", "╔", "╩",  "╦", "╠",  "═", "╬", "╧", // C8
    "╨", "╤", "╥",  "╙", "╘",  "╒", "╓", "╫", // D0
    "╪", "┘", "┌",  "█", "▄",  "▌", "▐", "▀", // D8
    "α", "ß", "Γ",  "π", "Σ",  "σ", "µ", "τ", // E0
    "Φ", "Θ", "Ω",  "δ", "∞",  "φ", "ε", "∩", // E8
    "≡", "±", "≥",  "≤", "⌠",  "⌡", "÷", "≈", // F0
    "°", "∙", "·",  "√", "ⁿ",  "²", "■", " ", // F8
};

// The lead bytes of well-formed UTF-8: how many continuation bytes follow, the range of
// the first of them (which rules out overlong forms, surrogates and values past
// U+10FFFF), and the bits of the lead byte that belong to the character.
struct Utf8Lead {
    std::uint8_t first, last;
    int continuations;
    std::uint8_t low, high;
    std::uint8_t valueMask;
};
// The narrowed ranges do the checking: ED A0 would begin U+D800, the first surrogate, so after ED
// the range ends at 9F. The rows cover C2 to F4 without overlap, so at most one matches a byte.
constexpr Utf8Lead Utf8LeadTable[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF, 0x1F}, {0xE0, 0xE0, 2, 0xA0, 0xBF, 0x0F},
    {0xE1, 0xEC, 2, 0x80, 0xBF, 0x0F}, {0xED, 0xED, 2, 0x80, 0x9F, 0x0F},
    {0xEE, 0xEF, 2, 0x80, 0xBF, 0x0F}, {0xF0, 0xF0, 3, 0x90, 0xBF, 0x07},
    {0xF1, 0xF3, 3, 0x80, 0xBF, 0x07}, {0xF4, 0xF4, 3, 0x80, 0x8F, 0x07},
};

const std::array<char32_t, 256>& CodePointTable() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> points{};
        // The result is dereferenced unchecked, so every entry of GlyphTable must begin with a
        // well-formed character.
        for (std::size_t code = 0; code < points.size(); ++code)
            points[code] = FirstUtf8Character(GlyphTable[code])->character;
        return points;
    }();
    return table;
}

const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
    static const std::unordered_map<char32_t, std::uint8_t> table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        // Counting down lets the lowest code win where two show the same character. Code 0 is left
        // out because it shows a blank and, written last, would take that entry from 0x20.
        for (int code = 255; code >= 1; --code) map[CodePointTable()[code]] = code;
        return map;
    }();
    return table;
}

} // namespace

std::string_view Cp437Glyph(std::uint8_t code) {
    return GlyphTable[code];
}

char32_t Cp437CodePoint(std::uint8_t code) {
    return CodePointTable()[code];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
    // Control characters pass through too, so U+0007 and the bullet that code 7 shows both give 7.
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    const auto& table = ReverseTable();
    const auto found = table.find(character);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::string Cp437ToUtf8ForPrinter(std::string_view bytes) {
    std::string out;
    // Only an estimate: glyphs such as the box lines take three bytes each, and the string then
    // grows.
    out.reserve(bytes.size() * 2);
    // Unsigned, so that codes from 0x80 up do not become negative before they index the table.
    for (unsigned char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\f')
            out.push_back(static_cast<char>(c));
        else
            out.append(Cp437Glyph(c));
    }
    return out;
}

// Shifts six bits in per continuation byte. For C3 A9 the lead leaves 3 with one byte to come,
// then 3 * 64 + 0x29 gives U+00E9, which is code 0x82.
Utf8Decoder::Result Utf8Decoder::Take(std::uint8_t byte) {
    if (remaining > 0) {
        if (byte < low || byte > high) {
            // With nothing pending, the same byte taken again is judged as a first byte and cannot
            // come back Broken, so a caller that repeats it never loops.
            remaining = 0;
            return Result::Broken;
        }
        character = (character << 6) | (byte & 0x3F);
        // Only the first continuation byte has a narrowed range; the later ones may be anything
        // from 80 to BF.
        low = 0x80;
        high = 0xBF;
        return --remaining > 0 ? Result::Pending : Result::Complete;
    }
    if (byte < 0x80) {
        character = byte;
        return Result::Complete;
    }
    for (const Utf8Lead& lead : Utf8LeadTable) {
        if (byte >= lead.first && byte <= lead.last) {
            character = byte & lead.valueMask;
            remaining = lead.continuations;
            low = lead.low;
            high = lead.high;
            return Result::Pending;
        }
    }
    // What reaches here is 80 to C1 or F5 to FF, none of which can begin a character.
    return Result::Dropped;
}

// Bytes that do not begin a character are not skipped but give nothing, as do an empty text and
// one that ends inside its first character.
std::optional<Utf8Character> FirstUtf8Character(std::string_view text) {
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (decoder.Take(static_cast<std::uint8_t>(text[i]))) {
        case Utf8Decoder::Result::Pending:
            continue;
        case Utf8Decoder::Result::Complete:
            return Utf8Character{decoder.Character(), i + 1};
        case Utf8Decoder::Result::Dropped:
        case Utf8Decoder::Result::Broken:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string Utf8ToCp437(std::string_view text) {
    std::string out;
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (decoder.Take(static_cast<std::uint8_t>(text[i]))) {
        case Utf8Decoder::Result::Complete:
            if (const auto code = UnicodeToCp437(decoder.Character()))
                out.push_back(static_cast<char>(*code));
            break;
        case Utf8Decoder::Result::Broken:
            // Broken needs an earlier lead byte, so i is at least 1 here. In C3 41 the 41 breaks
            // the character, is taken again and comes out as A.
            --i; // the byte begins afresh
            break;
        case Utf8Decoder::Result::Pending:
        case Utf8Decoder::Result::Dropped:
            break;
        }
    }
    // A character still pending when the text ends is left out.
    return out;
}
