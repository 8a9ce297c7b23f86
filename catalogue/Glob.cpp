#include "catalogue/Glob.h"

#include <optional>

namespace {

// Whether the set at the start of the pattern (just past its '[') holds the byte, and where
// the pattern goes on after the set; nullopt when the set is never closed, and the '['
// then stands for itself.
struct SetMatch {
    bool holds;
    std::size_t end; // just past the ']'
};
std::optional<SetMatch> MatchSet(std::string_view pattern, std::size_t at, unsigned char byte) {
    bool negated = false;
    if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
        negated = true;
        ++at;
    }
    bool holds = false;
    // A ']' first in the set is one of its members.
    for (bool first = true; at < pattern.size(); first = false) {
        if (pattern[at] == ']' && !first) return SetMatch{holds != negated, at + 1};
        unsigned char low = static_cast<unsigned char>(pattern[at]);
        if (low == '\\' && at + 1 < pattern.size()) low = static_cast<unsigned char>(pattern[++at]);
        unsigned char high = low;
        if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
            high = static_cast<unsigned char>(pattern[at + 2]);
            at += 2;
        }
        if (byte >= low && byte <= high) holds = true;
        ++at;
    }
    return std::nullopt;
}

} // namespace

bool GlobMatches(std::string_view pattern, std::string_view text) {
    // Backtracking to the last star only: a later star always covers what an earlier one
    // would have to take, so the match stays linear in practice and never recursive.
    std::size_t p = 0, t = 0;
    std::optional<std::size_t> starPattern, starText;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char c = pattern[p];
            const unsigned char byte = static_cast<unsigned char>(text[t]);
            if (c == '*') {
                starPattern = ++p;
                starText = t;
                continue;
            }
            if (c == '?') {
                ++p;
                ++t;
                continue;
            }
            if (c == '[') {
                if (const std::optional<SetMatch> set = MatchSet(pattern, p + 1, byte)) {
                    if (set->holds) {
                        p = set->end;
                        ++t;
                        continue;
                    }
                } else if (byte == '[') {
                    ++p;
                    ++t;
                    continue;
                }
            } else {
                const bool escaped = c == '\\' && p + 1 < pattern.size();
                if (static_cast<unsigned char>(pattern[escaped ? p + 1 : p]) == byte) {
                    p += escaped ? 2 : 1;
                    ++t;
                    continue;
                }
            }
        }
        if (!starPattern) return false;
        p = *starPattern;
        t = ++*starText;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
