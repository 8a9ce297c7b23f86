/*
 * Escapes text one UTF-8 character at a time and writes it to standard error. Warnings go through
 * PrintErrorLine too, so the prefix and the escaping are applied in one place.
 */
#include "platform/SafeText.h"

#include "platform/Cp437.h"

#include <cstdio>

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    constexpr const char* Digits = "0123456789abcdef";
    out += "\\x";
    out.push_back(Digits[byte >> 4]);
    out.push_back(Digits[byte & 15]);
}

} // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const auto character = FirstUtf8Character(text);
        std::size_t length = 1;
        if (lead == 0x1B) {
            out += "\\e";
        } else if (!character || character->character < 0x20 ||
                   (character->character >= 0x7F && character->character < 0xA0)) {
            // A C0 or C1 control, DEL, or a byte that is not part of valid UTF-8.
            length = character ? character->length : 1;
            // U+0085 arrives as the two bytes C2 85 and leaves as \xc2\x85; an invalid byte is
            // taken alone, so decoding starts afresh at the next one.
            for (std::size_t i = 0; i < length; ++i)
                AppendHex(out, static_cast<unsigned char>(text[i]));
        } else {
            length = character->length;
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

void PrintErrorLine(std::string_view message) {
    // The line end is added after escaping: a newline inside the message becomes \x0a, so the
    // output stays one line.
    const std::string line = "tapolog: " + EscapeControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void PrintWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) PrintErrorLine("warning: " + warning);
}
