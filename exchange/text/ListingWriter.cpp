#include "exchange/text/ListingWriter.h"

#include "catalogue/Listing.h"
#include "platform/Cp437.h"
#include "platform/Version.h"

std::string ListingUtf8(const ItemsToWrite& items) {
    if (items.records.empty()) return "";
    return Cp437ToUtf8ForPrinter(
        ListingText(TapologName, TapologVersion,
                    WholeListSummary(items.listTitle, static_cast<int>(items.records.size())),
                    items.records, items.now));
}
