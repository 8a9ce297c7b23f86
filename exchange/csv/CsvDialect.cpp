#include "exchange/csv/CsvDialect.h"

bool BeginsAFormula(std::string_view text) {
    return !text.empty() && FormulaStarts.find(text.front()) != std::string_view::npos;
}

#include <array>

char SniffDelimiter(std::string_view text) {
    // Tried in this order, the first of equal counts wins: a tab or a semicolon in a
    // header is more surely a separator than a comma is.
    constexpr std::array<char, 3> candidates{'\t', ';', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (c == candidates[i]) ++counts[i];
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (counts[i] > counts[best]) best = i;
    return counts[best] > 0 ? candidates[best] : ',';
}
