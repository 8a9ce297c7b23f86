/*
 * Shows the title page, then runs the main menu, whose choices lead to the list screens, the add
 * form or the end of the run. Each screen hands the next one back as a Screen for RunScreens to
 * enter, and the empty Screen returned after EndTheRun stops that loop. MenuChoice in the shared
 * state carries the highlight from one visit to the next; a refusal or a declined quit moves it
 * while the menu loop keeps running.
 */
#include "app/MainMenu.h"

#include "state/Tapolog.h"
#include "browse/ChooseListScope.h"
#include "entry/AddItem.h"
#include "ui/HelpTopics.h"
#include "platform/Glyph.h"
#include "platform/Version.h"
#include "ui/HighlightMenu.h"
#include "ui/Notice.h"
#include "ui/Toolkit.h"

#include <array>
#include <string>

namespace {

struct TextLine {
    int row;
    int column;
    Colour colour;
    const char* text;
};

// Text starts at column 32 in a box whose right edge is column 50, so a line has room for 18
// characters: "Nine fields a tape" fills columns 32 to 49 exactly.
constexpr std::array<TextLine, 6> CreditLines{{
    {5, 32, Colour::Magenta, TapologNameAndVersion},
    {6, 32, Colour::Brown, "Video inventory"},
    {7, 32, Colour::Yellow, "Nine fields a tape"},
    {8, 32, Colour::Yellow, "sorted, searched,"},
    {9, 32, Colour::Yellow, "browsed, printed"},
    {10, 32, Colour::Yellow, "and kept safe."},
}};

// An entry has one colour, so row 14 takes two: "Tapolog " covers columns 17 to 24 and the brown
// text starts at 26.
constexpr std::array<TextLine, 9> TitleLines{{
    {14, 17, Colour::LightMagenta, "Tapolog "},
    {14, 26, Colour::Brown, "is a database program designed to"},
    {15, 17, Colour::Brown, "maintain an inventory of your video collection."},
    {16, 17, Colour::Brown, "Up to 10,000 entries can be maintained."},
    {18, 17, Colour::Cyan, "This program is meant for personal rather than"},
    {19, 17, Colour::Cyan, "commercial use.  Through powerful define and"},
    {20, 17, Colour::Cyan, "search features, it can provide associative"},
    {21, 17, Colour::Cyan, "collation in interesting and enlightening ways."},
    {25, 33, Colour::LightRed, "Press any key..."},
}};

// Row order must match MainMenuItem, which counts from 1, because the switch in ShowMainMenu reads
// the chosen row by those numbers.
constexpr std::array<MenuItem, 3> MainMenuTable{{
    {8, 30, "See current inventory", HelpTopic::SeeInventory},
    {10, 30, "Add item to inventory", HelpTopic::AddItem},
    {14, 30, "Quit program...", HelpTopic::Quit},
}};

void DrawLegend(Tapolog& t) {
    DrawKeyCap(t, 25, 2, " F1 ", " Help");
}

// A refusal: the alarm, the message with "Press any key...", the highlight moved.
void Refuse(Tapolog& t, const char* message, int newChoice) {
    AlarmSound(t);
    t.shell.MenuChoice = newChoice;
    ShowNoticeAndWait(t, message, Role::Refusal);
    ClearKeyLegend(t);
}

} // namespace

bool RefusedAsReadOnly(Tapolog& t) {
    if (!t.inventory.ReadOnly()) return false;
    RefuseOnRow25(t, "The Inventory Data File is read-only--   ");
    return true;
}

Screen DataFileChangedOnDisk(Tapolog& t) {
    RefuseOnRow25(t, t.inventory.DataFileName + " changed on disk: nothing written--   ");
    t.inventory.Open();
    // If the reopened file turns out to be empty, ShowMainMenu moves this choice on to
    // AddToInventory.
    t.shell.MenuChoice = MainMenuItem::SeeInventory;
    return Screen{ShowMainMenu};
}

namespace {

// The quit question; true when it is answered "y".
bool ConfirmQuit(Tapolog& t) {
    ErrorBeep(t);
    t.screen.PrintAt(15, 30, "Are you sure?   ", Colour::Yellow, Colour::Black);
    t.screen.SetColours(Colour::LightRed, Colour::Black);
    t.screen.Print("y/n");
    if (ReadYesNo(t, 15, 30)) return true;
    // Blanks exactly what was asked: 16 characters of question and 3 of "y/n" make 19.
    t.screen.PrintAt(15, 30, std::string(19, ' '));
    // Moves the highlight off Quit, to the item that has something to act on.
    t.shell.MenuChoice =
        t.ItemCount() == 0 ? MainMenuItem::AddToInventory : MainMenuItem::SeeInventory;
    ClearKeyLegend(t);
    return false;
}

} // namespace

Screen ShowTitlePage(Tapolog& t) {
    // Set before the wait for a key, since F1 is already armed and can open help from here.
    t.help.HelpContext = HelpTopic::TitlePage;
    DrawScreenFrame(t, "Title Page", Colour::Magenta);
    DrawBox(t, 4, 30, 11, 50, Colour::Green, Colour::Black);
    for (const TextLine& line : CreditLines)
        t.screen.PrintAt(line.row, line.column, line.text, line.colour, Colour::Black);
    DrawBox(t, 13, 15, 22, 65, Colour::Magenta, Colour::Black);
    for (const TextLine& line : TitleLines)
        t.screen.PrintAt(line.row, line.column, line.text, line.colour, Colour::Black);
    DrawLegend(t);
    WaitAnyKey(t);
    return Screen{ShowMainMenu};
}

Screen ShowMainMenu(Tapolog& t) {
    DrawScreenFrame(t, "Main Menu", Colour::Magenta);
    DrawBox(t, 6, 28, 16, 52, Colour::Green, Colour::Black);
    t.screen.PrintAt(12, 30, std::string(21, Glyph::DoubleRule), Colour::Green, Colour::Black);
    // An empty inventory overrides any earlier choice; otherwise only 0 is replaced, so a user
    // coming back finds the highlight where it was.
    if (t.ItemCount() == 0)
        t.shell.MenuChoice = MainMenuItem::AddToInventory;
    else if (t.shell.MenuChoice == 0)
        t.shell.MenuChoice = MainMenuItem::SeeInventory;
    for (;;) {
        // Drawn on every pass because refusals and a declined quit clear the legend.
        DrawLegend(t);
        // Esc does nothing here: the menu is drawn again and waits for the next key.
        while (!RunHighlightMenu(t, MainMenuTable, t.shell.MenuChoice, t.help.HelpContext)) {
        }
        switch (t.shell.MenuChoice) {
        case MainMenuItem::SeeInventory:
            if (t.ItemCount() == 0) {
                Refuse(t, "There are no items to see!     ", MainMenuItem::AddToInventory);
                continue;
            }
            return Screen{ChooseListScope};
        case MainMenuItem::AddToInventory:
            if (t.inventory.ReadOnly()) {
                RefusedAsReadOnly(t);
                t.shell.MenuChoice = MainMenuItem::SeeInventory;
                continue;
            }
            // A count equal to the limit is refused too, as the form would add one more.
            if (t.ItemCount() >= MaxItemCount) {
                Refuse(t, "No more than 9999 items at a time--   ", MainMenuItem::SeeInventory);
                continue;
            }
            return Screen{AddItem};
        default: // MainMenuItem::QuitProgram
            if (ConfirmQuit(t)) {
                EndTheRun(t);
                return Screen{};
            }
        }
    }
}

void EndTheRun(Tapolog& t) {
    // The count is read while the file is still open, as it decides which way to close it.
    if (t.ItemCount() == 0)
        t.inventory.CloseAndRemoveIfEmpty();
    else
        t.inventory.Close();
    ClearShiftLocks(t);
    t.screen.SetColours(Colour::LightGrey, Colour::Black);
    t.screen.border = Colour::Black;
    t.screen.Clear();
    t.machine.Present(t.screen);
}
