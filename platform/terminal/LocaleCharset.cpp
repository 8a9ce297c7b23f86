#include "platform/terminal/LocaleCharset.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>

#include <iconv.h>
#include <langinfo.h>

namespace {

bool IsPlainLocale(std::string_view name) {
    return name == "C" || name == "POSIX";
}

// The one character of the locale's character set that its bytes spell, if they spell
// exactly one.
std::optional<char32_t> OneCharacter(const char* bytes, std::size_t length) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, bytes, length, &state);
    // mbrtowc gives 0 for a NUL and huge values for invalid or incomplete bytes, so those fail
    // here, as does text with bytes left over.
    if (used == 0 || used != length) return std::nullopt;
    return static_cast<char32_t>(character);
}

// What the character set stands in for a character it lacks, by iconv's transliteration
// (é as e, “ as "), kept only when that is a single character.
class Transliterator {
  public:
    Transliterator() : handle(iconv_open((LocaleCodeset() + "//TRANSLIT").c_str(), "UTF-32LE")) {}
    ~Transliterator() {
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
    // A copy would close the same iconv handle a second time.
    Transliterator(const Transliterator&) = delete;
    Transliterator& operator=(const Transliterator&) = delete;

    std::optional<char32_t> operator()(char32_t character) {
        if (handle == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        char input[4];
        // Lowest byte first, as UTF-32LE wants: U+20AC becomes AC 20 00 00.
        for (int i = 0; i < 4; ++i) input[i] = static_cast<char>((character >> (8 * i)) & 0xFF);
        char output[16];
        char* in = input;
        char* out = output;
        std::size_t inLeft = sizeof input, outLeft = sizeof output;
        // Clears any shift state the previous conversion left in the handle, so each character is
        // converted on its own.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        // An ellipsis that comes out as three dots is refused: one byte is decoded, three were
        // written.
        return OneCharacter(output, sizeof output - outLeft);
    }

  private:
    iconv_t handle;
};

} // namespace

void TakeLocale() {
    std::setlocale(LC_ALL, "");
    const char* type = std::setlocale(LC_CTYPE, nullptr);
    // A setlocale that fails returns null and changes nothing, so the second name is tried only
    // when the first is refused, and C or POSIX stays if both are.
    if (type && IsPlainLocale(type) && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

bool LocaleIsUtf8() {
    const std::string codeset = LocaleCodeset();
    return codeset == "UTF-8" || codeset == "utf8";
}

std::string LocaleName() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return name ? name : "C";
}

std::string LocaleCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

CharsetView LocaleCharset() {
    if (LocaleIsUtf8())
        return {[](char32_t) { return true; }, [](char32_t) { return std::nullopt; }};
    // Shared because the class can't be copied while the lambda holding it can; the handle closes
    // with the last copy.
    const auto transliterate = std::make_shared<Transliterator>();
    return {[](char32_t character) {
                char bytes[MB_LEN_MAX];
                std::mbstate_t state{};
                return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) !=
                       static_cast<std::size_t>(-1);
            },
            [transliterate](char32_t character) { return (*transliterate)(character); }};
}

std::optional<HighByteCharacters> LocaleHighBytes() {
    if (LocaleIsUtf8()) return std::nullopt;
    HighByteCharacters characters{};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char text = static_cast<char>(byte);
        // Index 0 is byte 0x80, so 0xE9 lands at 105.
        characters[static_cast<std::size_t>(byte - 0x80)] = OneCharacter(&text, 1).value_or(0);
    }
    return characters;
}
