/*
 * Asks for the scope and prepares ListState for the field menu that follows. Title, count and list
 * are set afresh here, because the later steps only add to them.
 */
#include "browse/ChooseListScope.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "browse/ChooseField.h"
#include "ui/HighlightMenu.h"
#include "ui/Toolkit.h"

#include <array>

namespace {

// The 1-based choice of the first entry in ScopeOptions; the two must change together.
constexpr int AllItems = 1;

constexpr std::array<MenuItem, 2> ScopeOptions{{
    {11, 32, "All items"},
    {13, 32, "Certain items"},
}};

} // namespace

Screen ChooseListScope(Tapolog& t) {
    // Drawn over the main menu: its highlighted entry becomes the heading of this menu.
    t.screen.PrintAt(8, 30, "See current inventory", Colour::Brown, Colour::Black);
    DrawBox(t, 9, 30, 15, 50, Colour::Green, Colour::Black);
    DrawKeyCap(t, 25, 65, " Esc ", " Main Menu");
    if (!RunHighlightMenu(t, ScopeOptions, t.list.ScopeChoice, t.help.HelpContext))
        return Screen{ShowMainMenu};

    const bool all = t.list.ScopeChoice == AllItems;
    t.list.ListTitle = ScopeOptions[static_cast<std::size_t>(t.list.ScopeChoice - 1)].text;
    // A sort covers every item, while a search appends its matches from zero.
    t.list.ListCount = all ? t.ItemCount() : 0;
    // Sized for all items in both cases, since every record may match.
    t.list.CreateList(t.ItemCount());
    return all ? Screen{ChooseSortField} : Screen{ChooseFindField};
}
