#include "browse/ListView.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "browse/DeleteItem.h"
#include "browse/ModifyItem.h"
#include "entry/FormFields.h"
#include "help/HelpTopics.h"
#include "print/PrintList.h"
#include "ui/PcKey.h"
#include "ui/ScrollKeys.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr Colour ListFrameColour = Colour::Green;
constexpr int PageStep = 10;

// Colour of each field on view, in record order; the places are those of the item form.
constexpr std::array<Colour, FieldCount> ListFieldColours{
    Colour::Green, Colour::Magenta,   Colour::Cyan,   Colour::LightMagenta, Colour::Green,
    Colour::Cyan,  Colour::LightCyan, Colour::Yellow, Colour::LightRed};

struct LegendEntry {
    int column;
    const char* cap;
    const char* meaning;
};

// Row 25 from column 14 on; the scroll arrows come before it.
constexpr std::array<LegendEntry, 5> ListKeyLegend{{
    {14, " F1 ", " Help   "},
    {26, " F2 ", " Print    "},
    {40, " F4 ", " Modify   "},
    {54, " F8 ", " Delete   "},
    {68, " Esc ", " Return"},
}};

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

void DrawListKeyLegend(Tapolog& t) {
    DrawScrollCap(t, 25, 2, " Scroll   ");
    for (const LegendEntry& entry : ListKeyLegend)
        DrawKeyCap(t, 25, entry.column, entry.cap, entry.meaning);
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
                         ListFieldColours[static_cast<std::size_t>(entry.field)], Colour::Black);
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
        switch (t.KeyCode) {
        case PcKey::Space:
            list.ListPosition = list.ListPosition == list.ListCount ? 1 : list.ListPosition + 1;
            break;
        case PcKey::F2:
            t.print.PageNumber = 1;
            return Screen{PrintList};
        case PcKey::F4:
            return Screen{ModifyItem};
        case PcKey::F8:
            if (ConfirmDelete(t)) return Screen{DeleteItem};
            return Screen{ResumeListView};
        case PcKey::Esc:
            return Screen{ShowMainMenu};
        default:
            break;
        }
    }
}
