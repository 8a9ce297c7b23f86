// Any bytes as a GCstar collection, a Tellico file's XML or CLZ Movies' export, read as it is
// or stored as read into a small room: the reading one element at a time gives exactly what
// the reading through the whole tree gives (with the room full, but where the tree finds the
// text malformed: the reading stops there and meets no fault further on).

#include "exchange/ReadItems.h"
#include "exchange/clz/ClzReader.h"
#include "exchange/gcstar/GcstarReader.h"
#include "exchange/tellico/TellicoReader.h"
#include "tests/support/TextItemsDescribed.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader and the room.
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    using Reader = TextItems (*)(std::string_view, const ImportOptions*);
    const Reader readers[][2] = {{ReadGcstar, ReadGcstarThroughTree},
                                 {ReadTellico, ReadTellicoThroughTree},
                                 {ReadClz, ReadClzThroughTree}};
    const auto& [elements, tree] = readers[(choice & 0x03) % 3];
    ImportOptions options;
    options.room = choice >> 4;
    const ImportOptions* store = (choice & 0x04) ? &options : nullptr;
    const TextItems whole = tree(text, store);
    if (store && !whole.problems.empty() && whole.problems[0].message.starts_with("not valid XML"))
        return 0;
    if (DescribedReading(elements(text, store)) != DescribedReading(whole)) std::abort();
    return 0;
}
