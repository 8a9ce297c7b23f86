#include "platform/Cp437.h"

#include <array>
#include <unordered_map>

namespace {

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

char32_t DecodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() == 1) return byte(0);
    if (text.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (text.size() == 3)
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
           (byte(3) & 0x3F);
}

const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
    static const std::unordered_map<char32_t, std::uint8_t> table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (int code = 255; code >= 1; --code) map[DecodeUtf8(GlyphTable[code])] = code;
        return map;
    }();
    return table;
}

} // namespace

std::string_view Cp437Glyph(std::uint8_t code) {
    return GlyphTable[code];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    const auto& table = ReverseTable();
    const auto found = table.find(character);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::string Cp437ToUtf8ForPrinter(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\f')
            out.push_back(static_cast<char>(c));
        else
            out.append(Cp437Glyph(c));
    }
    return out;
}
