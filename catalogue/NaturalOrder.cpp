/*
 * Orders two labels by walking both from the front, taking a whole run of digits as one step where
 * both have one and a single byte otherwise. The first difference decides; only when the walk
 * finds none do the original bytes break the tie.
 */
#include "catalogue/NaturalOrder.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The length of the run of digits at the start of the text.
std::size_t DigitRun(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && IsDigit(text[length])) ++length;
    return length;
}

} // namespace

int CompareNaturally(std::string_view a, std::string_view b) {
    std::string_view x = a, y = b;
    while (!x.empty() && !y.empty()) {
        if (IsDigit(x.front()) && IsDigit(y.front())) {
            std::string_view m = x.substr(0, DigitRun(x)), n = y.substr(0, DigitRun(y));
            x.remove_prefix(m.size());
            y.remove_prefix(n.size());
            // Any number of digits: leading zeros dropped, the longer number is the larger.
            m.remove_prefix(std::min(m.find_first_not_of('0'), m.size()));
            // A number of zeros only becomes empty here, since npos is cut to the size: "000" and
            // "0" then count as equal.
            n.remove_prefix(std::min(n.find_first_not_of('0'), n.size()));
            if (m.size() != n.size()) return m.size() < n.size() ? -1 : 1;
            // With equal lengths and no leading zeros, text order is number order.
            if (const int order = m.compare(n); order != 0) return order;
            continue;
        }
        // Compared unsigned, so that bytes from 0x80 up come after ASCII.
        const unsigned char p = static_cast<unsigned char>(AsciiLower(x.front()));
        const unsigned char q = static_cast<unsigned char>(AsciiLower(y.front()));
        if (p != q) return p < q ? -1 : 1;
        x.remove_prefix(1);
        y.remove_prefix(1);
    }
    if (x.size() != y.size()) return x.empty() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
