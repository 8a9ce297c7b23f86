// Any bytes as JSON and as JSON Lines, with either rule for unknown keys and stored as read
// into a small room: the fast reading gives exactly what the plain reading gives.

#include "exchange/ReadItems.h"
#include "exchange/json/JsonReader.h"
#include "tests/support/TextItemsDescribed.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the layout and the options.
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool lines = (choice & 0x01) != 0;
    ImportOptions options;
    options.columns.strict = (choice & 0x02) != 0;
    if (choice & 0x04) options.room = choice >> 4;
    const ImportOptions* store = (choice & 0x08) ? &options : nullptr;
    const auto fast = lines ? ReadJsonLines : ReadJsonItems;
    const auto plain = lines ? ReadJsonLinesPlainly : ReadJsonItemsPlainly;
    if (DescribedReading(fast(text, options.columns, store)) !=
        DescribedReading(plain(text, options.columns, store)))
        std::abort();
    return 0;
}
