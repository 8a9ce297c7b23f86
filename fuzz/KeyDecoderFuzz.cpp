// The key decoder takes whatever bytes a terminal (or anyone writing to it) sends: it must
// never crash, hold unbounded memory, or emit a key that is not a key.

#include "platform/terminal/KeyDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    std::vector<KeyEvent> keys;
    // The first byte chooses where reads split the input and where the Esc timeout falls,
    // and whether the terminal's character set is UTF-8 or ISO-8859-1.
    const std::uint8_t split = size > 0 ? data[0] : 0;
    if (split & 0x40) {
        HighByteCharacters latin1{};
        for (std::size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
        decoder.ReadHighBytes(latin1);
    }
    std::size_t at = size > 0 ? 1 : 0;
    std::size_t chunk = 1 + (split & 7);
    while (at < size) {
        const std::size_t length = std::min(chunk, size - at);
        decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), length), keys);
        at += length;
        if ((split & 0x80) && decoder.Pending()) decoder.Flush(keys);
        chunk = 1 + ((chunk * 5 + split) & 15);
    }
    decoder.Flush(keys);
    if (decoder.Pending()) std::abort();
    // Keys are bounded by the bytes: a character the code page lacks stands in as a few of its
    // own (þ as "th"), none as more than eight.
    if (keys.size() > 8 * size) std::abort();
    for (const KeyEvent& key : keys) {
        // An extended key always has its scan code; only a character the code page lacks and
        // a mouse report come without either.
        if (key.character == 0 && key.scan == 0 && !key.ctrl && !key.lacking && !key.Mouse())
            std::abort();
        // A pasted key is text or Enter (or a character refused): never Esc, F1 or any other
        // key that acts.
        if (key.pasted && !key.lacking &&
            (key.Extended() || key.character == 127 || (key.character < 32 && key.character != 13)))
            std::abort();
    }
    return 0;
}
