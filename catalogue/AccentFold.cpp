#include "catalogue/AccentFold.h"

#include "platform/Cp437.h"

#include <optional>

namespace {

// The accented Latin letters of which code page 437 holds the letter or its other case,
// each with its letter: those the code page holds (up to Ñ), then the other cases of
// some of them, which only a pattern typed in UTF-8 may hold.
struct AccentedLetter {
    std::string_view accented; // one UTF-8 character
    char letter;
};
constexpr AccentedLetter AccentedLetters[] = {
    {"Ç", 'C'}, {"ü", 'u'}, {"é", 'e'}, {"â", 'a'}, {"ä", 'a'}, {"à", 'a'}, {"å", 'a'}, {"ç", 'c'},
    {"ê", 'e'}, {"ë", 'e'}, {"è", 'e'}, {"ï", 'i'}, {"î", 'i'}, {"ì", 'i'}, {"Ä", 'A'}, {"Å", 'A'},
    {"É", 'E'}, {"ô", 'o'}, {"ö", 'o'}, {"ò", 'o'}, {"û", 'u'}, {"ù", 'u'}, {"ÿ", 'y'}, {"Ö", 'O'},
    {"Ü", 'U'}, {"á", 'a'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ñ", 'n'}, {"Ñ", 'N'}, {"À", 'A'},
    {"Á", 'A'}, {"Â", 'A'}, {"È", 'E'}, {"Ê", 'E'}, {"Ë", 'E'}, {"Ì", 'I'}, {"Í", 'I'}, {"Î", 'I'},
    {"Ï", 'I'}, {"Ò", 'O'}, {"Ó", 'O'}, {"Ô", 'O'}, {"Ù", 'U'}, {"Ú", 'U'}, {"Û", 'U'}, {"Ÿ", 'Y'},
};

} // namespace

const ByteFold& Cp437AccentFold() {
    static const ByteFold fold = [] {
        ByteFold table = IdentityFold();
        for (const AccentedLetter& entry : AccentedLetters) {
            const std::optional<std::uint8_t> code =
                UnicodeToCp437(FirstUtf8Character(entry.accented)->character);
            if (code) table[*code] = static_cast<std::uint8_t>(entry.letter);
        }
        return table;
    }();
    return fold;
}

std::string WithoutAccents(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    // Character by character, so that an accented letter is never taken from inside
    // another character's bytes.
    while (!utf8.empty()) {
        const std::optional<Utf8Character> next = FirstUtf8Character(utf8);
        const std::size_t length = next ? next->length : 1;
        const std::string_view character = utf8.substr(0, length);
        char letter = 0;
        for (const AccentedLetter& entry : AccentedLetters)
            if (entry.accented == character) letter = entry.letter;
        if (letter != 0)
            text += letter;
        else
            text.append(character);
        utf8.remove_prefix(length);
    }
    return text;
}
