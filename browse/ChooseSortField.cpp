/*
 * Asks for a sort field, completes the list's title and sorts. The list must already exist with
 * its count set to all items, as the scope menu leaves it.
 */
#include "browse/ChooseSortField.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "browse/ListView.h"
#include "browse/OptionMenu.h"
#include "browse/SortedList.h"
#include "ui/Toolkit.h"

#include <array>

namespace {

constexpr std::array<MenuOption, 4> SortFieldOptions{{
    {12, "Show Title", Field::ShowTitle},
    {13, "Episode Title", Field::EpisodeTitle},
    {14, "Starring", Field::Starring},
    {15, "Tape Label/#", Field::TapeLabel},
}};

} // namespace

Screen ChooseSortField(Tapolog& t) {
    t.screen.PrintAt(8, 30, "All items            ", 6, 0);
    DrawBox(t, 9, 30, 16, 50, 2, 0);
    t.screen.PrintAt(10, 32, "Sort by:", 3, 0);
    if (!RunOptionMenu(t, SortFieldOptions, t.list.SortFieldChoice)) return Screen{ShowMainMenu};

    // The choice counts from 1, so choice 3 takes index 2, "Starring".
    const MenuOption& chosen =
        SortFieldOptions[static_cast<std::size_t>(t.list.SortFieldChoice - 1)];
    // Extends the scope's text, which must be fresh or an earlier suffix would remain in it.
    t.list.ListTitle += ", sorted by ";
    t.list.ListTitle += chosen.text;
    BuildSortedList(t, chosen.field);
    return Screen{EnterListView};
}
