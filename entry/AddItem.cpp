#include "entry/AddItem.h"

#include "app/MainMenu.h"
#include "state/Tapolog.h"
#include "entry/FormFields.h"
#include "platform/Errors.h"
#include "ui/FieldEditor.h"
#include "ui/Toolkit.h"

#include <string>

namespace {

constexpr Colour FieldColour = Colour::Black, FieldBackground = Colour::LightGrey; // being edited
constexpr Colour AcceptedColour = Colour::LightMagenta; // a value once Enter has taken it

void DrawLegend(Tapolog& t) {
    // Row 25 carries the prompts here, so the legend sits just above the lower rule.
    DrawKeyCap(t, 23, 2, " F1 ", " Help      ");
    DrawKeyCap(t, 23, 17, " Esc ", " Abort entry");
}

} // namespace

Screen AddItem(Tapolog& t) {
    DrawScreenFrame(t, "Add an Item to Inventory", Colour::LightCyan);
    DrawFormLabels(t);
    DrawLegend(t);

    // From here until the last field is accepted, Esc abandons the whole entry.
    t.keyboard.ArmEsc();
    auto& values = t.entry.AddFormValues;
    for (std::size_t i = 0; i < FormFieldTable.size(); ++i) {
        const FormField& f = FormFieldTable[i];
        t.help.HelpContext = f.helpLine;
        // Edited as a copy: an Esc in this field leaves its remembered value alone.
        std::string value = values[i];
        ClearKeyLegend(t);
        t.screen.PrintAt(25, 2, f.prompt, Colour::LightRed, Colour::Black);
        EditField(t, f.entryRow, f.entryColumn, f.Width(), FieldColour, FieldBackground, value);
        value = AcceptedValue(value, f.Width());
        t.screen.PrintAt(f.entryRow, f.entryColumn, value, AcceptedColour, Colour::Black);
        values[i] = value;
    }
    t.keyboard.DisarmEsc();

    for (std::size_t i = 0; i < FormFieldTable.size(); ++i)
        StoreField(t.inventory.RecordBuffer, FormFieldTable[i].field, values[i]);
    // Counted only once it is on disk: a failed write ends the run with the count still true.
    const int record = t.ItemCount() + 1;
    try {
        t.inventory.CheckUnchanged();
    } catch (const DataFileChanged&) {
        // The values typed stay in the form for the next add.
        return DataFileChangedOnDisk(t);
    }
    t.inventory.WriteRecord(record);
    t.ItemCount() = record;
    return Screen{ShowMainMenu};
}
