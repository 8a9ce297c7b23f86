#include "browse/ListView.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "browse/DeleteItem.h"
#include "browse/ModifyItem.h"
#include "entry/FormFields.h"
#include "ui/HelpTopics.h"
#include "print/PrintList.h"
#include "ui/PcKey.h"
#include "ui/ScrollKeys.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr Colour ListFrameColour = Colour::Green;
constexpr int PageStep = 10;

// The moves through a list of count items; at either end the keys that would go past it
// are refused. Space is not among them: it goes round from the last item to the first.
std::array<ScrollKey, 6> ListMoveKeys(int count) {
    return {{
        {PcKey::Down, 1, count},
        {PcKey::Up, -1, 1},
        {PcKey::PgDn, PageStep, count},
        {PcKey::PgUp, -PageStep, 1},
        {PcKey::Home, 0, 1},
        {PcKey::End, 0, count},
    }};
}

void DrawModifiedNote(Tapolog& t) {
    t.screen.PrintAt(23, 6, "Note:  ", Colour::Yellow, Colour::Black);
    t.screen.PrintAt(23, 13, "This list has been modified and may not be in correct order now",
                     Colour::LightMagenta, Colour::Black);
}

// "#### of ####" at columns 68-79. A list of more than 9,999 items widens both groups to
// the count's digits and grows leftwards, so the right edge stays at column 79 and the
// width stays the same for the whole list (nothing of a longer number is left behind).
std::string PositionDisplay(int position, int count) {
    const std::string total = std::to_string(count);
    const std::size_t groupWidth = std::max<std::size_t>(4, total.size());
    std::string shown = std::to_string(position);
    shown.insert(0, groupWidth - std::min(groupWidth, shown.size()), ' ');
    return shown + " of " + std::string(groupWidth - total.size(), ' ') + total;
}

void ShowListItem(Tapolog& t) {
    const ListState& list = t.list;
    t.inventory.ReadRecord(list.RecordAt(list.ListPosition));
    const std::string display = PositionDisplay(list.ListPosition, list.ListCount);
    const int displayColumn = ScreenColumns - static_cast<int>(display.size());
    t.screen.PrintAt(1, displayColumn, display, Colour::LightMagenta, Colour::Black);
    t.screen.Focus(1, displayColumn); // for the key that follows
    for (const FormField& entry : FormFieldTable)
        t.screen.PrintAt(entry.entryRow, entry.entryColumn,
                         FieldView(t.inventory.RecordBuffer, entry.field),
                         ScreenRowOf(entry.field).listColour, Colour::Black);
}

// The F8 question; true when it is answered "y". Only "y" and "n" leave it.
bool ConfirmDelete(Tapolog& t) {
    ClearKeyLegend(t);
    t.screen.PrintAt(25, 2, "DELETE- ", Blinking(Colour::Yellow), Colour::Black);
    t.screen.SetColours(Colour::LightRed, Colour::Black);
    t.screen.Print("Are you sure you want to delete this item?   ");
    t.screen.SetColours(Colour::LightGreen, Colour::Black);
    t.screen.Print("y/n");
    Beep(t, 2);
    return ReadYesNo(t, 25, 2);
}

// What a key of the list view does: the screen it hands over to, or none to stay on the
// list.
using ListKeyAction = std::optional<Screen> (*)(Tapolog&);

std::optional<Screen> PrintTheList(Tapolog& t) {
    t.print.PageNumber = 1;
    return Screen{PrintList};
}

// A data file that cannot be written is refused any change, before anything is asked.
std::optional<Screen> ModifyTheItem(Tapolog& t) {
    if (RefusedAsReadOnly(t)) return Screen{ResumeListView};
    return Screen{ModifyItem};
}

std::optional<Screen> DeleteTheItem(Tapolog& t) {
    if (RefusedAsReadOnly(t)) return Screen{ResumeListView};
    return ConfirmDelete(t) ? Screen{DeleteItem} : Screen{ResumeListView};
}

std::optional<Screen> ReturnToMainMenu(Tapolog&) {
    return Screen{ShowMainMenu};
}

// Space goes round from the last item to the first, where the moves stop.
std::optional<Screen> NextGoingRound(Tapolog& t) {
    ListState& list = t.list;
    list.ListPosition = list.ListPosition == list.ListCount ? 1 : list.ListPosition + 1;
    return std::nullopt;
}

// A key of the list view other than the moves: its cap and meaning on row 25 (none for a
// key the legend does not show) and what it does (none for F1, whose trap opens the help
// before the list reads a key).
struct ListKey {
    int code;
    int column;
    const char* cap;
    const char* meaning;
    ListKeyAction action;
};

// The legend, row 25 from column 14 on (the scroll arrows come before it), and the keys
// it names, in one table.
constexpr std::array<ListKey, 6> ListKeys{{
    {PcKey::F1, 14, " F1 ", " Help   ", nullptr},
    {PcKey::F2, 26, " F2 ", " Print    ", PrintTheList},
    {PcKey::F4, 40, " F4 ", " Modify   ", ModifyTheItem},
    {PcKey::F8, 54, " F8 ", " Delete   ", DeleteTheItem},
    {PcKey::Esc, 68, " Esc ", " Return", ReturnToMainMenu},
    {PcKey::Space, 0, nullptr, nullptr, NextGoingRound},
}};

constexpr bool EachKeyOnce(std::span<const ListKey> keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i].code == keys[j].code) return false;
    return true;
}
static_assert(EachKeyOnce(ListKeys), "a key of the list view has two entries");

void DrawListKeyLegend(Tapolog& t) {
    DrawScrollCap(t, 25, 2, " Scroll   ");
    for (const ListKey& key : ListKeys)
        if (key.cap) DrawKeyCap(t, 25, key.column, key.cap, key.meaning);
}

} // namespace

Screen EnterListView(Tapolog& t) {
    t.list.ListPosition = 1;
    t.list.ListModified = false;
    return Screen{RedrawListView};
}

Screen RedrawListView(Tapolog& t) {
    DrawScreenFrame(t, t.list.ListTitle, ListFrameColour);
    DrawFormLabels(t);
    return Screen{ResumeListView};
}

Screen ResumeListView(Tapolog& t) {
    ListState& list = t.list;
    // Never entered with an empty list; should it happen, there is nothing to show.
    if (list.ListCount < 1) return Screen{ShowMainMenu};
    list.ListPosition = std::clamp(list.ListPosition, 1, list.ListCount);
    t.help.HelpContext = HelpTopic::ListView;
    if (list.ListModified) DrawModifiedNote(t);
    DrawListKeyLegend(t);
    for (;;) {
        // Help cannot open while an item is read and shown; an F1 pressed meanwhile is
        // taken in as an ordinary key, which the next key read throws away.
        t.keyboard.DisarmF1();
        ShowListItem(t);
        t.keyboard.StepPoint();
        t.keyboard.ArmF1();

        GetKey(t);
        const ScrollResult moved =
            Scroll(ListMoveKeys(list.ListCount), t.KeyCode, list.ListPosition);
        if (moved == ScrollResult::Refused) ErrorBeep(t);
        if (moved != ScrollResult::NotAScrollKey) continue;
        const auto key = std::find_if(ListKeys.begin(), ListKeys.end(),
                                      [&](const ListKey& k) { return k.code == t.KeyCode; });
        if (key == ListKeys.end() || !key->action) continue;
        if (const std::optional<Screen> next = key->action(t)) return *next;
    }
}
