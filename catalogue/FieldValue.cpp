/*
 * Reads a padded field as a view into the caller's bytes, without copying; the other two functions
 * trim first and judge what remains.
 */
#include "catalogue/FieldValue.h"

std::string_view Trimmed(std::string_view stored) {
    // The length is explicit because the literal contains a NUL, which would otherwise end it.
    constexpr std::string_view padding(" \0", 2);
    const std::size_t first = stored.find_first_not_of(padding);
    if (first == std::string_view::npos) return {};
    return stored.substr(first, stored.find_last_not_of(padding) - first + 1);
}

bool IsUnknown(std::string_view stored) {
    const std::string_view text = Trimmed(stored);
    if (text.empty()) return true;
    if (text.size() != 3 || text[1] != '/') return false;
    // Setting bit 0x20 turns 'N' into 'n', so one comparison serves both cases.
    return (text[0] | 0x20) == 'n' && (text[2] | 0x20) == 'a';
}

std::optional<int> WholeNumber(std::string_view stored) {
    const std::string_view text = Trimmed(stored);
    // The widest numeric field has five digits, far below an int's range.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
