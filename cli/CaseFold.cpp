#include "cli/CaseFold.h"

const ByteFold& Cp437CaseFold() {
    static const ByteFold fold = [] {
        ByteFold table;
        for (int c = 0; c < 256; ++c)
            table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c + 32);
        // Upper case, lower case: Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ, Σ σ, Φ φ.
        constexpr std::uint8_t pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                             {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
                                             {0xE4, 0xE5}, {0xE8, 0xED}};
        for (const auto& pair : pairs) table[pair[0]] = pair[1];
        return table;
    }();
    return fold;
}

std::string InCp437Case(std::string_view utf8) {
    // Whole UTF-8 characters, so that one is never found inside another.
    constexpr std::string_view otherCase[][2] = {
        {"À", "à"}, {"Á", "á"}, {"Â", "â"}, {"È", "è"}, {"Ê", "ê"}, {"Ë", "ë"}, {"Ì", "ì"},
        {"Í", "í"}, {"Î", "î"}, {"Ï", "ï"}, {"Ò", "ò"}, {"Ó", "ó"}, {"Ô", "ô"}, {"Ù", "ù"},
        {"Ú", "ú"}, {"Û", "û"}, {"Ÿ", "ÿ"}, {"Ƒ", "ƒ"}, {"Α", "α"}, {"γ", "Γ"}, {"Π", "π"},
        {"Τ", "τ"}, {"θ", "Θ"}, {"ω", "Ω"}, {"Δ", "δ"}, {"Ε", "ε"}};
    std::string text(utf8);
    for (const auto& [from, to] : otherCase)
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    return text;
}
