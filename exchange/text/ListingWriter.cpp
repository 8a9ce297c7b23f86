#include "exchange/text/ListingWriter.h"

#include "catalogue/Listing.h"
#include "platform/Cp437.h"
#include "platform/Version.h"

namespace {

// The listing's code page 437 handed on as UTF-8, each piece as it is made.
class Utf8Pieces final : public TextSink {
  public:
    explicit Utf8Pieces(TextSink& out) : out(out) {}
    void Spill() override {
        out.text += Cp437ToUtf8ForPrinter(text);
        text.clear();
        out.Spill();
    }

  private:
    TextSink& out;
};

} // namespace

void WriteListingUtf8(const ItemsToWrite& items, TextSink& out) {
    if (items.records.Empty()) return;
    Utf8Pieces pieces(out);
    WriteListing(TapologName, TapologVersion,
                 WholeListSummary(items.listTitle, static_cast<int>(items.records.Count())),
                 items.records, items.now, pieces);
    pieces.Spill();
}
