/*
 * Takes the user from the choice of a field through typing a pattern to a filled list. It relies
 * on the scope menu having set ListTitle, zeroed ListCount and created the list. Esc in the menu
 * or an empty result leads back to the main menu.
 */
#include "browse/ChooseFindField.h"

#include "app/MainMenu.h"
#include "app/Tapolog.h"
#include "browse/ListView.h"
#include "browse/MatchList.h"
#include "browse/OptionMenu.h"
#include "ui/FieldEditor.h"
#include "ui/Toolkit.h"

#include <array>
#include <string>

namespace {

// FindFieldChoice counts from 1 in this order; the rows must stay inside the box drawn from row 9
// to 19.
constexpr std::array<MenuOption, 7> FindFieldOptions{{
    {12, "Show Title", Field::ShowTitle},
    {13, "Episode Title", Field::EpisodeTitle},
    {14, "(c) Date/Year", Field::DateYear},
    {15, "Starring", Field::Starring},
    {16, "Tape Label/#", Field::TapeLabel},
    {17, "Key Phrase", Field::KeyPhrases},
    {18, "Comment", Field::Comments},
}};

// The prompt and the editor, in a box as wide as the field; Enter ends it, there is no way out.
std::string EnterSearchPattern(Tapolog& t, int width) {
    t.screen.PrintAt(20, 2, "Enter the search pattern:", 12, 0);
    // For a width of 30 the box spans columns 2 to 35 and the text 4 to 33, one blank column
    // inside each edge.
    DrawBox(t, 21, 2, 23, width + 5, 4, 0);
    std::string pattern;
    EditField(t, 22, 4, width, 0, 7, pattern);
    return pattern;
}

Screen NoMatches(Tapolog& t) {
    AlarmSound(t);
    t.screen.PrintAt(25, 2, "No matches given the above input--     ", 14, 0);
    t.screen.SetColours(6, 0);
    t.screen.Print("Press any key...");
    WaitAnyKey(t);
    return Screen{ShowMainMenu};
}

} // namespace

Screen ChooseFindField(Tapolog& t) {
    t.screen.PrintAt(8, 30, "Certain items        ", 6, 0);
    DrawBox(t, 9, 30, 19, 50, 2, 0);
    t.screen.PrintAt(10, 32, "Find by:", 3, 0);
    if (!RunOptionMenu(t, FindFieldOptions, t.list.FindFieldChoice)) return Screen{ShowMainMenu};

    const MenuOption& chosen =
        FindFieldOptions[static_cast<std::size_t>(t.list.FindFieldChoice - 1)];
    ClearKeyLegend(t);
    // Appended to the scope's own text, giving for example "Certain items, found by Starring".
    t.list.ListTitle += ", found by ";
    t.list.ListTitle += chosen.text;
    const std::string pattern = EnterSearchPattern(t, FieldWidth(chosen.field));
    BuildMatchList(t, chosen.field, pattern);
    if (t.list.ListCount == 0) return NoMatches(t);
    return Screen{EnterListView};
}
