#include "browse/ChooseField.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "browse/BuildList.h"
#include "browse/ListView.h"
#include "catalogue/MatchList.h"
#include "catalogue/SortedList.h"
#include "ui/FieldEditor.h"
#include "ui/HighlightMenu.h"
#include "ui/Notice.h"
#include "ui/Toolkit.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// A field menu: the chosen scope written over the scope menu's heading, a box below it
// with the menu's prompt, and one option a row from row 12 on, the box's bottom edge on
// the row after the last.
struct FieldMenu {
    const char* heading;
    const char* prompt;
    std::span<const ListField> fields;
    int ListState::*choice;
    std::string (*title)(const ListField& field); // the list's title once the field is chosen
};

const FieldMenu SortFieldMenu{"All items            ", "Sort by:", SortListFields,
                              &ListState::SortFieldChoice, SortedListTitle};
const FieldMenu FindFieldMenu{"Certain items        ", "Find by:", MatchListFields,
                              &ListState::FindFieldChoice, MatchListTitle};

constexpr int FirstOptionRow = 12, OptionColumn = 32;
constexpr int PatternPromptRow = 20; // "Enter the search pattern:", its box below it

constexpr int BoxBottom(std::size_t optionCount) {
    return FirstOptionRow + static_cast<int>(optionCount);
}
static_assert(BoxBottom(MatchListFields.size()) < PatternPromptRow,
              "the find menu's box must end above the search pattern's prompt");

// Draws the menu and runs it; on Enter the chosen field, the list's title made for it.
std::optional<Field> ChooseField(Tapolog& t, const FieldMenu& menu) {
    t.screen.PrintAt(8, 30, menu.heading, Colour::Brown, Colour::Black);
    DrawBox(t, 9, 30, BoxBottom(menu.fields.size()), 50, Colour::Green, Colour::Black);
    t.screen.PrintAt(10, 32, menu.prompt, Colour::Cyan, Colour::Black);
    std::vector<MenuItem> items;
    for (const ListField& field : menu.fields)
        items.push_back(
            {FirstOptionRow + static_cast<int>(items.size()), OptionColumn, field.name});
    int& choice = t.list.*menu.choice;
    if (!RunHighlightMenu(t, items, choice, t.help.HelpContext)) return std::nullopt;
    const ListField& chosen = menu.fields[static_cast<std::size_t>(choice - 1)];
    t.list.ListTitle = menu.title(chosen);
    return chosen.field;
}

// The prompt and the editor, in a box as wide as the field; Enter ends it, there is no way out.
std::string EnterSearchPattern(Tapolog& t, int width) {
    t.screen.PrintAt(PatternPromptRow, 2, "Enter the search pattern:", Colour::LightRed,
                     Colour::Black);
    DrawBox(t, PatternPromptRow + 1, 2, PatternPromptRow + 3, width + 5, Colour::Red,
            Colour::Black);
    std::string pattern;
    EditField(t, PatternPromptRow + 2, 4, width, Colour::Black, Colour::LightGrey, pattern);
    return pattern;
}

} // namespace

Screen ChooseSortField(Tapolog& t) {
    const std::optional<Field> field = ChooseField(t, SortFieldMenu);
    if (!field) return Screen{ShowMainMenu};
    BuildSortedList(t, *field);
    return Screen{EnterListView};
}

Screen ChooseFindField(Tapolog& t) {
    const std::optional<Field> field = ChooseField(t, FindFieldMenu);
    if (!field) return Screen{ShowMainMenu};
    ClearKeyLegend(t);
    const std::string pattern = EnterSearchPattern(t, FieldWidth(*field));
    BuildMatchList(t, *field, pattern);
    if (t.list.ListCount == 0) {
        AlarmSound(t);
        ShowNoticeAndWait(t, "No matches given the above input--     ", Role::Warning);
        return Screen{ShowMainMenu};
    }
    return Screen{EnterListView};
}
