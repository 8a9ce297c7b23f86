#include "browse/ModifyItem.h"

#include "app/Tapolog.h"
#include "browse/ListView.h"
#include "entry/FormFields.h"
#include "ui/FieldEditor.h"
#include "ui/Toolkit.h"

#include <array>
#include <string>

namespace {

struct PromptPiece {
    int column;
    int foreground;
    int background;
    const char* text;
};

constexpr std::array<PromptPiece, 5> ModifyPromptTable{{
    {2, 12, 0, "Highlight the field you wish to modify and press "},
    {51, 0, 7, " ENTER "},
    {58, 0, 0, "          "},
    {68, 0, 7, " Esc "},
    {73, 6, 0, " Return"},
}};

constexpr int EditRow = 25, EditColumn = 4;

const FormField& Chosen(const Tapolog& t) {
    return FormFieldTable[static_cast<std::size_t>(t.list.ModifyFieldChoice - 1)];
}

void DrawLabel(Tapolog& t, const FormField& entry, bool highlighted) {
    if (highlighted)
        t.screen.PrintAt(entry.labelRow, 2, entry.label, 0, 7);
    else
        t.screen.PrintAt(entry.labelRow, 2, entry.label, 6, 0);
}

// The highlight loop over the nine labels; true when a field is chosen with Enter,
// false when the user leaves with Esc.
bool ChooseModifyField(Tapolog& t) {
    int& choice = t.list.ModifyFieldChoice;
    for (;;) {
        for (int field = 1; field <= FieldCount; ++field)
            DrawLabel(t, FormFieldTable[static_cast<std::size_t>(field - 1)], field == choice);
        GetKey(t);
        switch (t.KeyCode) {
        case 80:
        case 32:
            choice = choice % FieldCount + 1;
            break;
        case 72:
            choice = (choice + FieldCount - 2) % FieldCount + 1;
            break;
        case 13:
            return true;
        case 27:
            return false;
        default:
            break;
        }
    }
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
        t.screen.PrintAt(25, piece.column, piece.text, piece.foreground, piece.background);
    if (t.list.ModifyFieldChoice == 0) t.list.ModifyFieldChoice = 1;

    if (!ChooseModifyField(t)) {
        ClearKeyLegend(t);
        DrawLabel(t, Chosen(t), false);
        return Screen{ResumeListView};
    }

    const FormField& entry = Chosen(t);
    ClearKeyLegend(t);
    t.shell.HelpContext = entry.helpLine;
    std::string text = ReadField(t.inventory.RecordBuffer, entry.field);
    t.screen.background = 0;
    t.screen.PrintAt(23, 2, std::string(78, ' '));
    t.screen.PrintAt(23, 2, "Enter the modified data below--", 12, 0);
    EditField(t, EditRow, EditColumn, entry.width, 0, 7, text);

    StoreField(t.inventory.RecordBuffer, entry.field, StoredText(text));
    t.inventory.WriteRecord(t.list.RecordAt(t.list.ListPosition));
    t.list.ListModified = true;
    return Screen{RedrawListView};
}
