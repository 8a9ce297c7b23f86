/*
 * Reads stored fields as text or numbers without copying them: the views returned point into the
 * caller's bytes and must not outlive them. IsUnknown and WholeNumber both judge the trimmed text,
 * so padding never affects their answer.
 */
#include "catalogue/FieldValue.h"

#include <cstring>

std::string_view Unpadded(std::string_view stored) {
    // For "Alien" in 20 bytes, end goes from 20 to 12 in one step, then byte by byte to 5.
    std::size_t end = stored.size();
    // Most of a field is its padding: eight blanks at a time first.
    static constexpr char Blanks[] = "        ";
    while (end >= 8 && std::memcmp(stored.data() + end - 8, Blanks, 8) == 0) end -= 8;
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
    return stored.substr(0, end);
}

std::string_view Trimmed(std::string_view stored) {
    stored = Unpadded(stored);
    // The explicit length 2 keeps the NUL in the set; a plain C string would end before it.
    const std::size_t first = stored.find_first_not_of(std::string_view(" \0", 2));
    return first == std::string_view::npos ? std::string_view() : stored.substr(first);
}

std::string_view TrimmedText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsUnknown(std::string_view stored) {
    const std::string_view text = Trimmed(stored);
    if (text.empty()) return true;
    if (text.size() != 3 || text[1] != '/') return false;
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
