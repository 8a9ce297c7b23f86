/*
 * Carries field values out as UTF-8 and back into code page 437 bytes. On the way in, a value is
 * decoded character by character, and the first one that cannot be stored ends the work with a
 * message naming the field. The length is judged only after that, and what passes goes on to
 * AcceptedValue.
 */
#include "exchange/FieldText.h"

#include "platform/Cp437.h"

#include <cstdio>

const std::array<std::string, FieldCount>& FieldNames() {
    static const std::array<std::string, FieldCount> names = [] {
        std::array<std::string, FieldCount> table;
        for (const FieldRow& row : FieldTable)
            table[static_cast<std::size_t>(row.field)] = row.name;
        return table;
    }();
    return names;
}

const std::string& FieldName(Field field) {
    return FieldNames()[static_cast<std::size_t>(field)];
}

std::string ExportedValue(std::string_view stored) {
    std::size_t end = stored.size();
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
    // Nothing but padding was found, so all of it is kept: "AB  " gives "AB", but four blanks give
    // four blanks.
    if (end == 0) end = stored.size();
    std::string text;
    for (std::size_t i = 0; i < end; ++i) text += Cp437Glyph(static_cast<std::uint8_t>(stored[i]));
    return text;
}

namespace {

std::string CodePointName(char32_t c) {
    // The longest result, "U+" and eight hex digits with the closing NUL, takes 11 of the 16
    // bytes.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

} // namespace

std::optional<std::string> StoredValue(std::string_view utf8, Field field, std::string& problem) {
    const std::string& name = FieldName(field);
    const std::size_t width = static_cast<std::size_t>(FieldWidth(field));
    std::string bytes;
    std::size_t characters = 0;
    while (!utf8.empty()) {
        const std::optional<Utf8Character> next = FirstUtf8Character(utf8);
        if (!next) {
            problem = "field \"" + name + "\" is not valid UTF-8";
            return std::nullopt;
        }
        const char32_t c = next->character;
        utf8.remove_prefix(next->length);
        ++characters;
        // Tested before the conversion, so a tab is told as control character U+0009 whatever
        // UnicodeToCp437 makes of it.
        if (c < 0x20 || c == 0x7F) {
            problem = "field \"" + name + "\" holds a control character (" + CodePointName(c) +
                      "), which an item cannot hold";
            return std::nullopt;
        }
        const std::optional<std::uint8_t> code = UnicodeToCp437(c);
        if (!code) {
            problem = "field \"" + name + "\" holds " + CodePointName(c) +
                      ", which code page 437 cannot hold";
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(*code));
    }
    // Counts characters, not UTF-8 bytes: "é" is two bytes in utf8 but counts as one, as it takes
    // one byte when stored.
    if (characters > width) {
        problem = "field \"" + name + "\" is " + std::to_string(characters) +
                  " characters, at most " + std::to_string(width);
        return std::nullopt;
    }
    return AcceptedValue(bytes, static_cast<int>(width));
}
