#pragma once
// The character encodings of text files from and for other programs: reading a file in
// any of them into UTF-8, and writing code page 437 fields in one of them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Why a file's bytes could not be read as text: where (the line, from 1) and what.
struct DecodeFailure {
    int line = 0;
    std::string message;
};

// The --encoding that takes the encoding GuessEncoding guesses for text that is not UTF-8.
inline constexpr std::string_view AutoEncoding = "auto";

// True when the system's converter knows the encoding's name (cp1252, latin1, cp850, ...).
bool KnownEncoding(const std::string& name);

// The byte order of UTF-16 text that has no byte-order mark, told as XML tells it: by its
// first two characters, which are ASCII (as "<?" and "[{" are), so that every other byte
// is a NUL ("<\0?\0" little-endian, "\0<\0?" big-endian). None for anything else.
enum class UnmarkedUtf16 { None, LittleEndian, BigEndian };
UnmarkedUtf16 UnmarkedUtf16Of(std::string_view bytes);

// The first characters of a file's text, at most count, for telling what it is: after a
// byte-order mark and the blanks and line ends before them, UTF-16 (with or without its
// mark) decoded, each character beyond ASCII as '?'.
std::string TextOpening(std::string_view bytes, std::size_t count);

// The text of a file as UTF-8. Without an encoding the bytes are UTF-8 (a byte-order mark
// at the start is dropped, and is checked no further here) or, after their byte-order
// mark or as UnmarkedUtf16Of tells it, UTF-16 little- or big-endian; with one, they are
// read in the encoding named.
// Nullopt, and where and why in failure, when they are not text in that encoding.
std::optional<std::string> DecodeText(std::string_view bytes, const std::string& encoding,
                                      DecodeFailure& failure);

// The encoding that text which is not UTF-8 seems to be in, as uchardet guesses it from its
// bytes: its title ("Windows-1252") and its name for --encoding ("cp1252"). Latin-1 is
// taken as Windows-1252, which holds every character of it that text has and is what
// Windows programs write. Nullopt when there is no guess, the library is not there, or the
// bytes are no text in the encoding guessed.
struct EncodingGuess {
    std::string title;
    std::string name;
};
std::optional<EncodingGuess> GuessEncoding(std::string_view bytes);

// Where text meant as UTF-8 is not, and what it seems to be instead: "is not UTF-8 (line
// 1, byte 0xE4); it reads as Windows-1252: --encoding cp1252", to follow the file's name.
std::string NotUtf8Message(std::string_view bytes, std::size_t faultAt,
                           const std::optional<EncodingGuess>& guess);

// The first byte that is not part of well-formed UTF-8: its offset and its value.
struct Utf8Fault {
    std::size_t offset;
    std::uint8_t byte;
};
std::optional<Utf8Fault> FirstUtf8Fault(std::string_view text);

// Writes code page 437 bytes in another encoding (UTF-8 when none is named): each byte as
// the glyph a PC shows for it, in that encoding, or with transliterate the nearest
// characters that the encoding holds.
class TextEncoder {
  public:
    // Throws std::invalid_argument when the system knows no such encoding.
    explicit TextEncoder(const std::string& encoding = "", bool transliterate = false);

    // False when the encoding holds neither the byte's glyph nor (with transliterate) a
    // stand-in for it.
    bool Holds(std::uint8_t code) const { return held[code]; }
    // True when the byte is written as a stand-in for its glyph.
    bool Replaces(std::uint8_t code) const { return replaced[code]; }
    // The byte as written; empty for a byte the encoding cannot hold.
    std::string_view Bytes(std::uint8_t code) const { return bytes[code]; }
    // The UTF-8 text in the encoding (a byte-order mark, a line end); nullopt when the
    // encoding cannot hold it.
    std::optional<std::string> Text(std::string_view utf8) const;
    const std::string& Name() const { return name; }

  private:
    std::string name;
    std::array<std::string, 256> bytes;
    std::array<bool, 256> held{};
    std::array<bool, 256> replaced{};
};

// The encoder of UTF-8, made once.
const TextEncoder& Utf8Encoder();
