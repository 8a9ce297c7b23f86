#include "app/MainMenu.h"

#include "app/Tapolog.h"
#include "browse/ChooseListScope.h"
#include "entry/AddItem.h"
#include "ui/Toolkit.h"

#include <array>
#include <string>

namespace {

struct TextLine {
    int row;
    int column;
    int colour;
    const char* text;
};

constexpr std::array<TextLine, 6> CreditLines{{
    {5, 32, 5, "Tapolog v2.3b"},
    {6, 32, 6, "Video inventory"},
    {7, 32, 14, "Nine fields a tape"},
    {8, 32, 14, "sorted, searched,"},
    {9, 32, 14, "browsed, printed"},
    {10, 32, 14, "and kept safe."},
}};

constexpr std::array<TextLine, 9> TitleLines{{
    {14, 17, 13, "Tapolog "},
    {14, 26, 6, "is a database program designed to"},
    {15, 17, 6, "maintain an inventory of your video collection."},
    {16, 17, 6, "Up to 10,000 entries can be maintained."},
    {18, 17, 3, "This program is meant for personal rather than"},
    {19, 17, 3, "commercial use.  Through powerful define and"},
    {20, 17, 3, "search features, it can provide associative"},
    {21, 17, 3, "collation in interesting and enlightening ways."},
    {25, 33, 12, "Press any key..."},
}};

struct MenuItem {
    int row;
    int column;
    const char* text;
    int helpLine;
};

constexpr std::array<MenuItem, 3> MainMenuTable{{
    {8, 30, "See current inventory", 31},
    {10, 30, "Add item to inventory", 61},
    {14, 30, "Quit program...", 173},
}};

constexpr int SeeInventory = 1, AddToInventory = 2;
constexpr int MaxItems = 9999;

void DrawLegend(Tapolog& t) {
    DrawKeyCap(t, 25, 2, " F1 ", " Help");
}

void DrawMenuItems(Tapolog& t) {
    for (int item = 1; item <= 3; ++item) {
        const MenuItem& entry = MainMenuTable[item - 1];
        if (item == t.shell.MenuChoice) {
            t.screen.PrintAt(entry.row, entry.column, entry.text, 0, 7);
            t.shell.HelpContext = entry.helpLine;
        } else {
            t.screen.PrintAt(entry.row, entry.column, entry.text, 6, 0);
        }
    }
}

// A refusal: the alarm, the message with "Press any key...", the highlight moved.
void Refuse(Tapolog& t, const char* message, int newChoice) {
    AlarmSound(t);
    t.screen.PrintAt(25, 2, message, 12, 0);
    t.screen.SetColours(6, 0);
    t.screen.Print("Press any key...");
    t.shell.MenuChoice = newChoice;
    WaitAnyKey(t);
    ClearKeyLegend(t);
}

// The quit question; true when it is answered "y".
bool ConfirmQuit(Tapolog& t) {
    ErrorBeep(t);
    t.screen.PrintAt(15, 30, "Are you sure?   ", 14, 0);
    t.screen.SetColours(12, 0);
    t.screen.Print("y/n");
    for (;;) {
        GetKey(t);
        if (t.KeyText == "y") return true;
        if (t.KeyText == "n") break;
    }
    t.screen.PrintAt(15, 30, std::string(19, ' '));
    t.shell.MenuChoice = t.ItemCount() == 0 ? AddToInventory : SeeInventory;
    ClearKeyLegend(t);
    return false;
}

} // namespace

Screen ShowTitlePage(Tapolog& t) {
    t.shell.HelpContext = 1;
    DrawScreenFrame(t, "Title Page", 5);
    DrawBox(t, 4, 30, 11, 50, 2, 0);
    for (const TextLine& line : CreditLines)
        t.screen.PrintAt(line.row, line.column, line.text, line.colour, 0);
    DrawBox(t, 13, 15, 22, 65, 5, 0);
    for (const TextLine& line : TitleLines)
        t.screen.PrintAt(line.row, line.column, line.text, line.colour, 0);
    DrawLegend(t);
    WaitAnyKey(t);
    return Screen{ShowMainMenu};
}

Screen ShowMainMenu(Tapolog& t) {
    DrawScreenFrame(t, "Main Menu", 5);
    DrawBox(t, 6, 28, 16, 52, 2, 0);
    t.screen.PrintAt(12, 30, std::string(21, static_cast<char>(205)), 2, 0);
    if (t.ItemCount() == 0)
        t.shell.MenuChoice = AddToInventory;
    else if (t.shell.MenuChoice == 0)
        t.shell.MenuChoice = SeeInventory;
    for (;;) {
        DrawLegend(t);
        for (;;) {
            DrawMenuItems(t);
            GetKey(t);
            if (t.KeyCode == 80 || t.KeyCode == 32) {
                t.shell.MenuChoice = t.shell.MenuChoice % 3 + 1;
            } else if (t.KeyCode == 72) {
                t.shell.MenuChoice = (t.shell.MenuChoice + 1) % 3 + 1;
            } else if (t.KeyCode == 13) {
                break;
            }
        }
        switch (t.shell.MenuChoice) {
        case SeeInventory:
            if (t.ItemCount() == 0) {
                Refuse(t, "There are no items to see!     ", AddToInventory);
                continue;
            }
            return Screen{ChooseListScope};
        case AddToInventory:
            if (t.ItemCount() >= MaxItems) {
                Refuse(t, "No more than 9999 items at a time--   ", SeeInventory);
                continue;
            }
            return Screen{AddItem};
        default:
            if (ConfirmQuit(t)) {
                EndTheRun(t);
                return Screen{};
            }
        }
    }
}

void EndTheRun(Tapolog& t) {
    if (t.ItemCount() == 0)
        t.inventory.Remove();
    else
        t.inventory.Close();
    ClearShiftLocks(t);
    t.screen.SetColours(7, 0);
    t.screen.border = 0;
    t.screen.Clear();
    t.machine.Present(t.screen);
}
