/*
 * Reads text of various encodings into UTF-8 and writes UTF-8 out in a named one. With no encoding
 * named, DecodeText goes by a byte-order mark or a pattern of zero bytes and otherwise hands the
 * bytes back unchecked; FirstUtf8Fault finds where a text is no UTF-8, and GuessEncoding and
 * NotUtf8Message supply the advice for that case. Named encodings go through iconv, wrapped in
 * Converter, which also serves to test a name or a guess. TextEncoder prepares the bytes of the
 * 256 code page 437 characters in advance.
 */
#include "exchange/Encodings.h"

#include "exchange/UchardetLibrary.h"
#include "platform/Transliteration.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>

namespace {

// One conversion of the system's converter, closed when it goes.
class Converter {
  public:
    // iconv_open takes the target first, then the source, and this keeps that order. A name iconv
    // does not know throws nothing here; Open must be asked before Convert.
    Converter(const std::string& to, const std::string& from)
        : handle(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Open()) ::iconv_close(handle);
    }
    // A copy would close the same handle a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Open() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted; on a byte sequence the encoding does not hold (or an
    // input that ends inside a character), nullopt with the offset where it begins.
    std::optional<std::string> Convert(std::string_view input, std::size_t& faultAt) {
        ::iconv(handle, nullptr, nullptr, nullptr, nullptr);
        std::string output(input.size() * 2 + 16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        // Kept as an offset, not a pointer: resize may move the buffer, so out is worked out
        // afresh on each pass.
        std::size_t done = 0;
        for (;;) {
            char* out = output.data() + done;
            std::size_t outLeft = output.size() - done;
            const std::size_t result =
                ::iconv(handle, inLeft > 0 ? &in : nullptr, &inLeft, &out, &outLeft);
            done = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) {
                if (inLeft == 0) break;
                continue;
            }
            // Out of room only: in and inLeft already stand at the first character not converted,
            // and the next pass goes on from there.
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            // iconv leaves the input at the start of the sequence it could not take: with 3 of 10
            // bytes converted, inLeft is 7 and the fault is at 3.
            faultAt = input.size() - inLeft;
            return std::nullopt;
        }
        output.resize(done);
        return output;
    }

  private:
    iconv_t handle;
};

// Lines count from 1 by the line feeds before the offset, which must not exceed the size of the
// bytes.
int LineAt(std::string_view bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

std::string ByteName(std::uint8_t byte) {
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", byte);
    return name;
}

// Takes a code point up to 0x10FFFF that is no surrogate, without checking; FromUtf16 sees to
// both. For U+00E9, 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its byte-order mark, as "Unicode text" from a spreadsheet is saved.
std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian,
                                     DecodeFailure& failure) {
    std::string text;
    text.reserve(bytes.size());
    int line = 1;
    // The casts keep bytes from 0x80 up from being extended as negative numbers. The byte at + 1
    // is read too, which is why an odd length is refused before the loop.
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    const auto fail = [&](const std::string& message) {
        failure = DecodeFailure{line, message};
        return std::nullopt;
    };
    if (bytes.size() % 2 != 0) {
        line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
        return fail("the UTF-16 text ends in the middle of a character");
    }
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t c = unit(at);
        // A pair takes its low half along, so a low surrogate met here stands alone.
        if (c >= 0xDC00 && c <= 0xDFFF) return fail("a UTF-16 low surrogate with no high one");
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 2 >= bytes.size() || unit(at + 2) < 0xDC00 || unit(at + 2) > 0xDFFF)
                return fail("a UTF-16 high surrogate with no low one");
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        }
        if (c == '\n') ++line;
        AppendUtf8(text, c);
    }
    return text;
}

} // namespace

// Looks for two ASCII characters in the first four bytes: "Sh" is 53 00 68 00 little-endian and 00
// 53 00 68 big-endian. Zero does not count as ASCII, so four zero bytes give None, as does an
// opening letter beyond ASCII.
UnmarkedUtf16 UnmarkedUtf16Of(std::string_view bytes) {
    if (bytes.size() < 4) return UnmarkedUtf16::None;
    const auto ascii = [&](std::size_t at) {
        const auto byte = static_cast<std::uint8_t>(bytes[at]);
        return byte != 0 && byte < 0x80;
    };
    if (ascii(0) && bytes[1] == '\0' && ascii(2) && bytes[3] == '\0')
        return UnmarkedUtf16::LittleEndian;
    if (bytes[0] == '\0' && ascii(1) && bytes[2] == '\0' && ascii(3))
        return UnmarkedUtf16::BigEndian;
    return UnmarkedUtf16::None;
}

std::string TextOpening(std::string_view bytes, std::size_t count) {
    int utf16 = 0; // 1 little-endian, 2 big-endian
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        utf16 = bytes[0] == '\xFF' ? 1 : 2;
        bytes.remove_prefix(2);
    } else if (const UnmarkedUtf16 order = UnmarkedUtf16Of(bytes); order != UnmarkedUtf16::None) {
        utf16 = order == UnmarkedUtf16::LittleEndian ? 1 : 2;
    }
    const std::size_t step = utf16 != 0 ? 2 : 1;
    std::string text;
    for (std::size_t at = 0; at + step <= bytes.size() && text.size() < count; at += step) {
        char32_t c = static_cast<std::uint8_t>(bytes[at]);
        if (utf16 != 0) {
            const auto next = static_cast<std::uint8_t>(bytes[at + 1]);
            c = utf16 == 1 ? c | next << 8 : c << 8 | next;
        }
        if (text.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

// An empty name is refused outright, since DecodeText takes it to mean that none was given.
bool KnownEncoding(const std::string& name) {
    return !name.empty() && Converter("UTF-8", name).Open();
}

std::optional<std::string> DecodeText(std::string_view bytes, const std::string& encoding,
                                      DecodeFailure& failure) {
    if (encoding.empty()) {
        // Marks are tested before the zero-byte pattern and cut off; unmarked UTF-16 is passed on
        // whole.
        if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
        if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false, failure);
        if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true, failure);
        switch (UnmarkedUtf16Of(bytes)) {
        case UnmarkedUtf16::LittleEndian:
            return FromUtf16(bytes, false, failure);
        case UnmarkedUtf16::BigEndian:
            return FromUtf16(bytes, true, failure);
        case UnmarkedUtf16::None:
            break;
        }
        return std::string(bytes);
    }
    Converter converter("UTF-8", encoding);
    if (!converter.Open()) {
        failure = DecodeFailure{1, "the system knows no encoding named " + encoding};
        return std::nullopt;
    }
    std::size_t faultAt = 0;
    std::optional<std::string> text = converter.Convert(bytes, faultAt);
    if (!text) {
        failure =
            DecodeFailure{LineAt(bytes, faultAt),
                          faultAt < bytes.size()
                              ? "the byte " + ByteName(static_cast<std::uint8_t>(bytes[faultAt])) +
                                    " is no character in " + encoding
                              : "the text ends in the middle of a character in " + encoding};
        return std::nullopt;
    }
    // An encoding named for text that has a byte-order mark all the same.
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

namespace {

// uchardet's names of the encodings spreadsheets and other programs write, with how they are
// told and named for --encoding.
struct GuessedName {
    std::string_view charset;
    EncodingGuess guess;
};
// Charsets are matched exactly, case included. ISO-8859-1 is told as Windows-1252, which differs
// from it only between 0x80 and 0x9F, where it has printed characters such as curly quotes.
const GuessedName GuessedNames[] = {
    {"WINDOWS-1252", {"Windows-1252", "cp1252"}},
    {"ISO-8859-1", {"Windows-1252", "cp1252"}},
    {"ISO-8859-15", {"ISO-8859-15", "latin9"}},
    {"WINDOWS-1250", {"Windows-1250", "cp1250"}},
    {"ISO-8859-2", {"ISO-8859-2", "latin2"}},
    {"IBM850", {"code page 850", "cp850"}},
    {"IBM852", {"code page 852", "cp852"}},
    {"IBM437", {"code page 437", "cp437"}},
    {"MAC-CENTRALEUROPE", {"Mac Central European", "MAC-CENTRALEUROPE"}},
};

} // namespace

std::optional<EncodingGuess> GuessEncoding(std::string_view bytes) {
    const UchardetLibrary* uchardet = LoadUchardetLibrary();
    if (!uchardet) return std::nullopt;
    const uchardet_t detector = uchardet->New();
    if (!detector) return std::nullopt;
    std::string charset;
    // HandleData gives 0 on success. DataEnd must come before GetCharset, as it settles the
    // result.
    if (uchardet->HandleData(detector, bytes.data(), bytes.size()) == 0) {
        uchardet->DataEnd(detector);
        if (const char* said = uchardet->GetCharset(detector)) charset = said;
    }
    // The name GetCharset gives belongs to the detector, so it is copied into charset before this
    // frees it.
    uchardet->Delete(detector);
    if (charset.empty() || charset == "ASCII" || charset == "UTF-8") return std::nullopt;
    EncodingGuess guess{charset, charset};
    for (const GuessedName& known : GuessedNames)
        if (known.charset == charset) guess = known.guess;
    // A guess the bytes are no text in is no guess.
    Converter converter("UTF-8", guess.name);
    // The converted text is thrown away. Bytes cut off inside a character fail too, so a sample
    // should end on a whole one.
    std::size_t faultAt = 0;
    if (!converter.Open() || !converter.Convert(bytes, faultAt)) return std::nullopt;
    return guess;
}

// faultAt must lie inside bytes, as the byte there is read. The message has no subject, so the
// caller has to put one in front.
std::string NotUtf8Message(std::string_view bytes, std::size_t faultAt,
                           const std::optional<EncodingGuess>& guess) {
    std::string message = "is not UTF-8 (line " + std::to_string(LineAt(bytes, faultAt)) +
                          ", byte " + ByteName(static_cast<std::uint8_t>(bytes[faultAt])) + "); ";
    if (guess) return message + "it reads as " + guess->title + ": --encoding " + guess->name;
    return message + "name its encoding, as --encoding cp1252 for what Windows programs write";
}

std::optional<Utf8Fault> FirstUtf8Fault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::optional<Utf8Character> next = FirstUtf8Character(text.substr(at));
        if (!next) return Utf8Fault{at, static_cast<std::uint8_t>(text[at])};
        at += next->length;
    }
    return std::nullopt;
}

TextEncoder::TextEncoder(const std::string& encoding, bool transliterate) : name(encoding) {
    std::optional<Converter> converter;
    if (!encoding.empty()) {
        converter.emplace(encoding, "UTF-8");
        if (!converter->Open())
            throw std::invalid_argument("the system knows no encoding named " + encoding);
    }
    // What the converter writes before any text (the byte-order mark of UTF-16), which
    // belongs at the start of a file and not before every character.
    std::size_t prefix = 0;
    // With a mark of p bytes and s bytes a space, the sizes are p + s and p + 2s, so twice the
    // first less the second is p. UTF-16 with a mark gives 4 and 6, hence 2; cp1252 gives 1 and 2,
    // hence 0.
    if (converter) {
        std::size_t faultAt = 0;
        const std::size_t one = converter->Convert(" ", faultAt).value_or("").size();
        const std::size_t two = converter->Convert("  ", faultAt).value_or("").size();
        if (2 * one > two) prefix = 2 * one - two;
    }
    // Convert resets the converter each time, so a mark would come before every glyph; it is cut
    // off here.
    const auto encode = [&](std::string_view utf8) -> std::optional<std::string> {
        if (!converter) return std::string(utf8);
        std::size_t faultAt = 0;
        std::optional<std::string> written = converter->Convert(utf8, faultAt);
        if (written) written->erase(0, std::min(prefix, written->size()));
        return written;
    };
    for (int code = 0; code < 256; ++code) {
        const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
        std::optional<std::string> written = encode(glyph);
        // The nearest spelling is tried only when the encoding lacks the glyph itself, and
        // replaced is set only when that spelling can be written.
        if (!written && transliterate) {
            if (const std::optional<std::string> nearest =
                    Transliteration(Cp437CodePoint(static_cast<std::uint8_t>(code)))) {
                written = encode(*nearest);
                replaced[code] = written.has_value();
            }
        }
        held[code] = written.has_value();
        if (written) bytes[code] = std::move(*written);
    }
}

// The whole text goes through in one conversion, so a mark at its start stays, unlike in the
// table. Nothing is transliterated here: a character iconv cannot write makes the whole result
// nullopt.
std::optional<std::string> TextEncoder::Text(std::string_view utf8) const {
    if (name.empty()) return std::string(utf8);
    Converter converter(name, "UTF-8");
    std::size_t faultAt = 0;
    return converter.Convert(utf8, faultAt);
}

// The table is filled on the first call; later ones share the same encoder.
const TextEncoder& Utf8Encoder() {
    static const TextEncoder encoder;
    return encoder;
}
