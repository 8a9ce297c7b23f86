#include "browse/ChooseListScope.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "browse/ChooseFindField.h"
#include "browse/ChooseSortField.h"
#include "browse/OptionMenu.h"
#include "ui/Toolkit.h"

#include <array>

namespace {

constexpr int AllItems = 1;

constexpr std::array<MenuOption, 2> ScopeOptions{{
    {11, "All items", Field::ShowTitle},
    {13, "Certain items", Field::ShowTitle},
}};

} // namespace

Screen ChooseListScope(Tapolog& t) {
    // Drawn over the main menu: its highlighted entry becomes the heading of this menu.
    t.screen.PrintAt(8, 30, "See current inventory", 6, 0);
    DrawBox(t, 9, 30, 15, 50, 2, 0);
    DrawKeyCap(t, 25, 65, " Esc ", " Main Menu");
    if (!RunOptionMenu(t, ScopeOptions, t.list.ScopeChoice)) return Screen{ShowMainMenu};

    const bool all = t.list.ScopeChoice == AllItems;
    t.list.ListTitle = ScopeOptions[static_cast<std::size_t>(t.list.ScopeChoice - 1)].text;
    t.list.ListCount = all ? t.ItemCount() : 0;
    t.list.CreateList(t.ItemCount());
    return all ? Screen{ChooseSortField} : Screen{ChooseFindField};
}
