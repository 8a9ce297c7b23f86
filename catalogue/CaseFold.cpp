#include "catalogue/CaseFold.h"

#include "platform/Cp437.h"

#include <optional>

namespace {

// The letters beyond ASCII that come in two cases, capital and small, of which code page
// 437 holds at least one: a search folds a pair it holds whole, and takes the one it holds
// for the other.
constexpr std::string_view CasePairs[][2] = {
    {"Ç", "ç"}, {"Ü", "ü"}, {"É", "é"}, {"Ä", "ä"}, {"Å", "å"}, {"Æ", "æ"}, {"Ö", "ö"}, {"Ñ", "ñ"},
    {"À", "à"}, {"Á", "á"}, {"Â", "â"}, {"È", "è"}, {"Ê", "ê"}, {"Ë", "ë"}, {"Ì", "ì"}, {"Í", "í"},
    {"Î", "î"}, {"Ï", "ï"}, {"Ò", "ò"}, {"Ó", "ó"}, {"Ô", "ô"}, {"Ù", "ù"}, {"Ú", "ú"}, {"Û", "û"},
    {"Ÿ", "ÿ"}, {"Ƒ", "ƒ"}, {"Α", "α"}, {"Γ", "γ"}, {"Δ", "δ"}, {"Ε", "ε"}, {"Θ", "θ"}, {"Π", "π"},
    {"Σ", "σ"}, {"Τ", "τ"}, {"Φ", "φ"}, {"Ω", "ω"}};

// The code page's byte for the letter (one UTF-8 character), if it holds it.
std::optional<std::uint8_t> Cp437Letter(std::string_view letter) {
    return UnicodeToCp437(FirstUtf8Character(letter)->character);
}

} // namespace

const ByteFold& Cp437CaseFold() {
    static const ByteFold fold = [] {
        ByteFold table = IdentityFold();
        for (int c = 'A'; c <= 'Z'; ++c)
            table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c + 32);
        for (const auto& [capital, small] : CasePairs) {
            const std::optional<std::uint8_t> from = Cp437Letter(capital), to = Cp437Letter(small);
            if (from && to) table[*from] = *to;
        }
        return table;
    }();
    return fold;
}

std::string InCp437Case(std::string_view utf8) {
    std::string text(utf8);
    for (const auto& [capital, small] : CasePairs) {
        const bool holdsCapital = Cp437Letter(capital).has_value();
        if (holdsCapital == Cp437Letter(small).has_value()) continue;
        const std::string_view from = holdsCapital ? small : capital;
        const std::string_view to = holdsCapital ? capital : small;
        // Whole UTF-8 characters, so that one is never found inside another.
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    }
    return text;
}
