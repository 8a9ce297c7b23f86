/*
 * Copies the chosen field of each record into a key table and notes the record's number at the
 * same position, then sorts the two together.
 */
#include "browse/SortedList.h"

#include "app/Tapolog.h"
#include "browse/RecordPass.h"
#include "browse/SortItemList.h"
#include "ui/Toolkit.h"

void BuildSortedList(Tapolog& t, Field field) {
    ClearKeyLegend(t);
    t.screen.PrintAt(25, 2, "Sorting... ", 30, 0);
    t.keyboard.HoldF1();

    ListState& list = t.list;
    const FieldLayout layout = LayoutOf(field);
    // Each key receives layout.width bytes below, so the width is set before the pass.
    list.SortKeys.SetWidth(layout.width);
    PassOverRecords(t, [&](int r, const std::uint8_t* record) {
        std::memcpy(list.SortKeys.Key(r), record + layout.offset,
                    static_cast<std::size_t>(layout.width));
        // Records count from 1, slots from 0.
        list.ItemList[static_cast<std::size_t>(r - 1)] = r;
    });
    SortItemList(list.SortKeys, list.ItemList, t.ItemCount(), [&t] { t.keyboard.StepPoint(); });

    t.keyboard.ReleaseF1();
}
