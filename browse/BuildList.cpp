/*
 * Fills ListState from the inventory by sort or by search, handing the catalogue a callback that
 * runs the keyboard's step point.
 */
#include "browse/BuildList.h"

#include "state/Tapolog.h"
#include "catalogue/MatchList.h"
#include "catalogue/SortedList.h"
#include "ui/Colour.h"
#include "ui/Toolkit.h"

void BuildSortedList(Tapolog& t, Field field) {
    ClearKeyLegend(t);
    t.screen.PrintAt(25, 2, "Sorting... ", Blinking(Colour::Yellow), Colour::Black);
    t.keyboard.HoldF1();
    SortItems(
        t.inventory, field, t.list.SortKeys, t.list.ItemList, [&t] { t.keyboard.StepPoint(); },
        t.list.Order);
    t.keyboard.ReleaseF1();
}

void BuildMatchList(Tapolog& t, Field field, std::string_view pattern) {
    // ChooseFindField has already cleared the key legend, before the pattern was typed.
    t.screen.PrintAt(25, 2, "Searching...", Blinking(Colour::Yellow), Colour::Black);
    t.keyboard.HoldF1();

    ListState& list = t.list;
    // ListCount is both next free index and total: matches 3 and 7 fill positions 0 and 1, leaving
    // 2.
    ForEachMatch(
        t.inventory, field, pattern, SearchFoldOf(list.Order), [&t] { t.keyboard.StepPoint(); },
        [&list](int r) { list.ItemList[static_cast<std::size_t>(list.ListCount++)] = r; });

    t.keyboard.ReleaseF1();
}
