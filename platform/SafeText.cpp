#include "platform/SafeText.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 character at the start of the text (overlong forms,
// surrogates and values past U+10FFFF are not), or 0.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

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
        std::size_t length = 1;
        if (lead == 0x1B) {
            out += "\\e";
        } else if (lead < 0x20 || lead == 0x7F) {
            AppendHex(out, lead);
        } else if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
        } else if ((length = Utf8Length(text)) == 0) {
            AppendHex(out, lead); // a byte that is not part of valid UTF-8
            length = 1;
        } else if (lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
            AppendHex(out, lead); // a C1 control, U+0080 to U+009F
            AppendHex(out, static_cast<unsigned char>(text[1]));
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

void PrintErrorLine(std::string_view message) {
    const std::string line = "tapolog: " + EscapeControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
