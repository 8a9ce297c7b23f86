/*
 * Finds the records whose field contains a pattern and puts their numbers into the list on view.
 * One pass over the file tests each record's field in place, and the numbers gathered are then
 * copied into ListState.
 */
#include "browse/MatchList.h"

#include "app/Tapolog.h"
#include "browse/RecordPass.h"
#include "ui/Colour.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <string.h>

std::string MatchListTitle(const ListField& field) {
    return std::string("Certain items, found by ") + field.name;
}

namespace {

std::string Folded(std::string_view text, const ByteFold& fold) {
    std::string folded(text);
    // The cast to an unsigned byte keeps characters above 127 from becoming negative indexes into
    // the table.
    for (char& c : folded) c = static_cast<char>(fold[static_cast<std::uint8_t>(c)]);
    return folded;
}

} // namespace

bool PatternOccurs(std::string_view field, std::string_view pattern, const ByteFold* fold) {
    if (pattern.empty()) return true;
    if (fold) {
        // Both sides are folded, so bytes that the table maps alike compare equal.
        const std::string f = Folded(field, *fold), p = Folded(pattern, *fold);
        return memmem(f.data(), f.size(), p.data(), p.size()) != nullptr;
    }
    // The lengths are passed explicitly because a field is a slice of the record with no
    // terminator.
    return memmem(field.data(), field.size(), pattern.data(), pattern.size()) != nullptr;
}

std::vector<std::int32_t> MatchingItemList(InventoryFile& inventory, Field field,
                                           std::string_view pattern, const ByteFold* fold,
                                           const std::function<void()>& stepPoint) {
    std::vector<std::int32_t> found;
    const FieldLayout layout = LayoutOf(field);
    PassOverRecords(inventory, stepPoint, [&](int r, const std::uint8_t* record) {
        // A view into the record, used only within this call; just the number is kept.
        const std::string_view text(reinterpret_cast<const char*>(record) + layout.offset,
                                    static_cast<std::size_t>(layout.width));
        if (PatternOccurs(text, pattern, fold)) found.push_back(r);
    });
    return found;
}

void BuildMatchList(Tapolog& t, Field field, std::string_view pattern) {
    t.screen.PrintAt(25, 2, "Searching...", Blinking(Colour::Yellow), Colour::Black);
    t.keyboard.HoldF1();

    ListState& list = t.list;
    const std::vector<std::int32_t> found =
        MatchingItemList(t.inventory, field, pattern, nullptr, [&t] { t.keyboard.StepPoint(); });
    // The copy does not grow ItemList, so it must already have room for every match beyond
    // ListCount.
    std::copy(found.begin(), found.end(), list.ItemList.begin() + list.ListCount);
    list.ListCount += static_cast<int>(found.size());

    t.keyboard.ReleaseF1();
}
