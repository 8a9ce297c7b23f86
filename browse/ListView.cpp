#include "browse/ListView.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "browse/ModifyItem.h"
#include "entry/FormFields.h"
#include "print/PrintList.h"
#include "browse/DeleteItem.h"
#include "ui/Toolkit.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int ListHelpLine = 46;
constexpr int ListFrameColour = 2;
constexpr int PageStep = 10;

// Colour of each field on view, in record order; the places are those of the item form.
constexpr std::array<int, FieldCount> ListFieldColours{2, 5, 3, 13, 2, 3, 11, 14, 12};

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

enum KeyCodes : int {
    KeySpace = 32,
    KeyEsc = 27,
    KeyF2 = 60,
    KeyF4 = 62,
    KeyF8 = 66,
    KeyHome = 71,
    KeyUp = 72,
    KeyPgUp = 73,
    KeyEnd = 79,
    KeyDown = 80,
    KeyPgDn = 81,
};

void DrawListKeyLegend(Tapolog& t) {
    t.screen.PrintAt(25, 2, "\x18\x19", 0, 7);
    t.screen.PrintAt(25, 4, " Scroll   ", 6, 0);
    for (const LegendEntry& entry : ListKeyLegend)
        DrawKeyCap(t, 25, entry.column, entry.cap, entry.meaning);
}

void DrawModifiedNote(Tapolog& t) {
    t.screen.PrintAt(23, 6, "Note:  ", 14, 0);
    t.screen.PrintAt(23, 13, "This list has been modified and may not be in correct order now", 13,
                     0);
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
    t.screen.PrintAt(1, ScreenColumns - static_cast<int>(display.size()), display, 13, 0);
    for (const FormField& entry : FormFieldTable)
        t.screen.PrintAt(entry.entryRow, entry.entryColumn,
                         FieldView(t.inventory.RecordBuffer, entry.field),
                         ListFieldColours[static_cast<std::size_t>(entry.field)], 0);
}

// The F8 question; true when it is answered "y". Only "y" and "n" leave it.
bool ConfirmDelete(Tapolog& t) {
    ClearKeyLegend(t);
    t.screen.PrintAt(25, 2, "DELETE- ", 30, 0);
    t.screen.SetColours(12, 0);
    t.screen.Print("Are you sure you want to delete this item?   ");
    t.screen.SetColours(10, 0);
    t.screen.Print("y/n");
    Beep(t, 2);
    for (;;) {
        GetKey(t);
        if (t.KeyText == "y") return true;
        if (t.KeyText == "n") return false;
    }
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
    t.shell.HelpContext = ListHelpLine;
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
        const bool atFirst = list.ListPosition == 1;
        const bool atLast = list.ListPosition == list.ListCount;
        switch (t.KeyCode) {
        case KeySpace:
            list.ListPosition = atLast ? 1 : list.ListPosition + 1;
            break;
        case KeyDown:
            if (atLast)
                ErrorBeep(t);
            else
                ++list.ListPosition;
            break;
        case KeyUp:
            if (atFirst)
                ErrorBeep(t);
            else
                --list.ListPosition;
            break;
        case KeyPgDn:
            if (atLast)
                ErrorBeep(t);
            else
                list.ListPosition = std::min(list.ListPosition + PageStep, list.ListCount);
            break;
        case KeyPgUp:
            if (atFirst)
                ErrorBeep(t);
            else
                list.ListPosition = std::max(list.ListPosition - PageStep, 1);
            break;
        case KeyHome:
            if (atFirst)
                ErrorBeep(t);
            else
                list.ListPosition = 1;
            break;
        case KeyEnd:
            if (atLast)
                ErrorBeep(t);
            else
                list.ListPosition = list.ListCount;
            break;
        case KeyF2:
            t.print.PageNumber = 1;
            return Screen{PrintList};
        case KeyF4:
            return Screen{ModifyItem};
        case KeyF8:
            if (ConfirmDelete(t)) return Screen{DeleteItem};
            return Screen{ResumeListView};
        case KeyEsc:
            return Screen{ShowMainMenu};
        default:
            break;
        }
    }
}
