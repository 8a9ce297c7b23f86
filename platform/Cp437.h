#pragma once
// Code page 437: the one table from the 256 byte codes to the glyphs a PC shows, so
// that no byte of a data or help file ever reaches a terminal as a control character,
// and the one UTF-8 decoder that turns what a terminal or a file sends back into them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The UTF-8 text of the glyph that a PC shows for the byte (NUL shows as a blank).
std::string_view Cp437Glyph(std::uint8_t code);

// The Unicode character of that glyph.
char32_t Cp437CodePoint(std::uint8_t code);

// The code page 437 byte that shows the Unicode character, if there is one (characters
// below U+0080 are their own byte).
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Every byte as its glyph, except carriage return, line feed and form feed, which a
// printer needs as they are.
std::string Cp437ToUtf8ForPrinter(std::string_view bytes);

// Decodes UTF-8 one byte at a time, for input that arrives in pieces. Only well-formed
// UTF-8 gives a character: overlong forms, surrogates, values past U+10FFFF, stray
// continuation bytes and characters broken off by another byte never do.
class Utf8Decoder {
  public:
    enum class Result : std::uint8_t {
        Pending,  // the byte began or continued a character
        Complete, // the byte ended a character (or was one): Character() holds it
        Dropped,  // the byte can be no part of a character and is dropped
        Broken,   // the character begun is dropped; the byte is not consumed, take it again
    };

    Result Take(std::uint8_t byte);
    char32_t Character() const { return character; }
    // True while a character has begun but not ended.
    bool Pending() const { return remaining > 0; }
    void Reset() { remaining = 0; }

  private:
    char32_t character = 0;
    int remaining = 0;                    // continuation bytes still to come
    std::uint8_t low = 0x80, high = 0xBF; // the range of the next continuation byte
};

// The well-formed UTF-8 character at the start of the text and how many bytes it takes.
struct Utf8Character {
    char32_t character;
    std::size_t length;
};
std::optional<Utf8Character> FirstUtf8Character(std::string_view text);

// The UTF-8 text in code page 437: every character the code page holds as its byte;
// characters it cannot hold and bytes that are not well-formed UTF-8 are left out.
std::string Utf8ToCp437(std::string_view text);
