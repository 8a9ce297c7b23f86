/*
 * Lets the user pick one field of the item on view from a menu laid over the form's labels, edit
 * its text on row 25 and write the record back. The record buffer supplies the old text and
 * receives the new one. Each way out returns the screen to run next: the list view resumed when
 * the menu is left without a choice, redrawn after a write, or the changed-file screen when the
 * check before the write throws.
 */
#include "browse/ModifyItem.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "browse/ListView.h"
#include "entry/FormFields.h"
#include "platform/Errors.h"
#include "ui/FieldEditor.h"
#include "ui/HighlightMenu.h"
#include "ui/Toolkit.h"

#include <array>
#include <string>

namespace {

struct PromptPiece {
    int column;
    Pen pen;
    const char* text;
};

constexpr std::array<PromptPiece, 5> ModifyPromptTable{{
    {2, {Colour::LightRed}, "Highlight the field you wish to modify and press "},
    {51, Role::KeyCap, " ENTER "},
    {58, {Colour::Black}, "          "},
    {68, Role::KeyCap, " Esc "},
    {73, Role::KeyMeaning, " Return"},
}};

constexpr int EditRow = 25, EditColumn = 4;

// The field labels of the item form as the options of a menu. Their help stays at the
// list view's while the highlight moves; the chosen field's opens once it is edited.
const std::array<MenuItem, FieldCount>& ModifyFieldMenu() {
    // Built once, on the first call. The options keep pointers into FormFieldTable's label
    // strings, so those strings must outlive the menu and stay unaltered.
    static const std::array<MenuItem, FieldCount> items = [] {
        std::array<MenuItem, FieldCount> made{};
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = {FormFieldTable[i].labelRow, 2, FormFieldTable[i].label.c_str()};
        return made;
    }();
    return items;
}

// ModifyFieldChoice counts from 1: choice 3 is index 2. A choice of 0 would wrap to a huge index,
// so call this only once the menu has a choice.
std::size_t ChosenIndex(const Tapolog& t) {
    return static_cast<std::size_t>(t.list.ModifyFieldChoice - 1);
}

// What the editor gave back becomes the stored text: nothing, or one or two blanks, is "n/a".
std::string StoredText(const std::string& edited) {
    if (edited.empty() || edited == " " || edited == "  ") return "n/a";
    return edited;
}

} // namespace

Screen ModifyItem(Tapolog& t) {
    ClearKeyLegend(t);
    for (const PromptPiece& piece : ModifyPromptTable)
        PrintAt(t.screen, 25, piece.column, piece.text, piece.pen);

    if (!RunHighlightMenu(t, ModifyFieldMenu(), t.list.ModifyFieldChoice, t.help.HelpContext)) {
        ClearKeyLegend(t);
        DrawMenuItem(t, ModifyFieldMenu()[ChosenIndex(t)], false);
        return Screen{ResumeListView};
    }

    const FormField& entry = FormFieldTable[ChosenIndex(t)];
    ClearKeyLegend(t);
    t.help.HelpContext = entry.helpLine;
    std::string text = ReadField(t.inventory.RecordBuffer, entry.field);
    t.screen.background = Colour::Black;
    t.screen.PrintAt(23, 2, std::string(78, ' '));
    t.screen.PrintAt(23, 2, "Enter the modified data below--", Colour::LightRed, Colour::Black);
    EditField(t, EditRow, EditColumn, entry.Width(), Colour::Black, Colour::LightGrey, text);

    const InventoryRecord shown = t.inventory.RecordBuffer;
    const int record = t.list.RecordAt(t.list.ListPosition);
    try {
        // Has to come before StoreField, while the buffer still holds the unedited record to
        // compare with. If it throws, nothing is written and the edited text is dropped.
        t.inventory.CheckUnchanged(record, shown.data());
    } catch (const DataFileChanged&) {
        return DataFileChangedOnDisk(t);
    }
    StoreField(t.inventory.RecordBuffer, entry.field, StoredText(text));
    t.inventory.WriteRecord(record);
    t.list.ListModified = true;
    return Screen{RedrawListView};
}
