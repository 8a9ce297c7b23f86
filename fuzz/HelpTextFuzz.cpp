// The help file's bytes, whole and in pieces of fuzzer-chosen sizes: the same lines
// either way, none longer than the cap, none holding a line end.

#include "state/Tapolog.h"
#include "help/HelpText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the pieces the rest arrives in.
    const std::size_t seed = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string> whole = ParseHelpText(bytes);
    if (whole.size() != static_cast<std::size_t>(HelpLineCount + 1)) std::abort();
    for (const std::string& line : whole)
        if (line.size() > HelpLineLimit || line.find_first_of("\r\n") != std::string::npos)
            std::abort();

    std::vector<std::string> pieces(HelpLineCount + 1);
    HelpLineReader reader(pieces);
    std::size_t at = 0, step = 0;
    while (at < bytes.size()) {
        const std::size_t length = 1 + (seed * 31 + step * 17) % 13;
        reader.Feed(bytes.substr(at, length));
        at += length;
        ++step;
    }
    reader.Finish();
    if (pieces != whole) std::abort();
    return 0;
}
