#include "entry/FormFields.h"

#include "ui/Toolkit.h"

namespace {

// The label as the form draws it: right-aligned before the value's column and ended with a
// colon, or above the box of a long text field and ended with a dash.
constexpr std::size_t ValueColumnLabelWidth = 13; // the label, its colon, then the value

std::string FormLabel(const FieldScreenRow& row) {
    const std::string name = RowOf(row.field).name;
    if (row.form.entryRow != row.form.labelRow) return name + "-";
    return std::string(ValueColumnLabelWidth - name.size(), ' ') + name + ":";
}

constexpr bool LabelsFitBeforeTheirValues() {
    for (const FieldScreenRow& row : FieldScreenTable)
        if (row.form.entryRow == row.form.labelRow &&
            std::char_traits<char>::length(RowOf(row.field).name) > ValueColumnLabelWidth)
            return false;
    return true;
}
static_assert(LabelsFitBeforeTheirValues(),
              "a field's name before its value is at most 13 characters");

} // namespace

const std::array<FormField, FieldCount> FormFieldTable = [] {
    std::array<FormField, FieldCount> table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FieldScreenRow& row = FieldScreenTable[i];
        table[i] = {row.field,  row.form.labelRow, row.helpLine,        FormLabel(row),
                    row.prompt, row.form.entryRow, row.form.entryColumn};
    }
    return table;
}();

void DrawFormLabels(Pc& pc) {
    pc.screen.foreground = Colour::Brown;
    for (const FormField& entry : FormFieldTable) pc.screen.PrintAt(entry.labelRow, 2, entry.label);
    DrawBox(pc, 15, 2, 17, 79, Colour::Cyan, Colour::Black);
    DrawBox(pc, 20, 2, 22, 79, Colour::Cyan, Colour::Black);
}
