#pragma once
// entry/ owns the add-item form (AddItem.h) and the item form it shares with the list view
// and modifying: this table, the routine that draws it and the value a field stores.
//
// The item form shared by adding, the list view and modifying: for each of the nine
// fields its label row, help line, label and prompt, as the field table has them, and the
// routine that draws it. A field is edited over its width in the record.

#include "store/InventoryRecord.h"

#include <array>
#include <string>
#include <string_view>

struct FormField {
    Field field;
    int labelRow;
    int helpLine;      // the help topic of the field
    std::string label; // as drawn: "   Show Title:", "Key Phrases-"
    const char* prompt;
    // Where the value is edited and shown: the label row at column 17, or two rows
    // below the label at column 4 for the two long text fields.
    int entryRow;
    int entryColumn;

    int Width() const { return FieldWidth(field); }
};

// One entry a field, in record order, made from the field table.
extern const std::array<FormField, FieldCount> FormFieldTable;

struct Pc;
// Writes the nine labels in brown and draws the two text boxes; leaves cyan on black.
void DrawFormLabels(Pc& pc);
