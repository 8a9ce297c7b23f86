#pragma once
// entry/ owns the add-item form (AddItem.h) and the item form it shares with the list view
// and modifying: this table, the routine that draws it and the value a field stores.
//
// The screens' facts of each field, one row a field in record order beside the record's
// FieldTable, and the item form shared by adding, the list view and modifying that is made
// from both. A field is edited over its width in the record.

#include "platform/TextScreen.h"
#include "store/InventoryRecord.h"

#include <array>
#include <string>
#include <string_view>

// Where a field is on the item form: the row of its label, and where its value is edited
// and shown: the label row at column 17, or two rows below the label at column 4 for the
// two long text fields.
struct FormPlace {
    int labelRow;
    int entryRow;
    int entryColumn;
};

struct FieldScreenRow {
    Field field;
    FormPlace form;
    Colour listColour;  // its value's colour on the list view
    int helpLine;       // the line of the help file where its topic begins
    const char* prompt; // on row 25 while it is edited
};
// clang-format off
inline constexpr std::array<FieldScreenRow, FieldCount> FieldScreenTable{{
//   field                form          list colour          help / prompt
    {Field::ShowTitle,    {4, 4, 17},   Colour::Green,        76,
     "Enter the title of the movie, show, presentation, etc."},
    {Field::EpisodeTitle, {5, 5, 17},   Colour::Magenta,      84,
     "Enter the particular episode name or subject, if applicable"},
    {Field::DateYear,     {6, 6, 17},   Colour::Cyan,         94,
     "Enter the copyright date of release"},
    {Field::Starring,     {8, 8, 17},   Colour::LightMagenta, 101,
     "Enter the names of prominent actors, hosts, etc."},
    {Field::TapeLabel,    {10, 10, 17}, Colour::Green,        117,
     "Enter the label/# by which you identify your tape, if applicable"},
    {Field::TapeCounter,  {11, 11, 17}, Colour::Cyan,         123,
     "Enter the tape counter number of this recording, if applicable"},
    {Field::LengthMin,    {12, 12, 17}, Colour::LightCyan,    129,
     "Enter the length of the recording in total minutes"},
    {Field::KeyPhrases,   {14, 16, 4},  Colour::Yellow,       134,
     "Enter any key words or phrases for later associative indexing"},
    {Field::Comments,     {19, 21, 4},  Colour::LightRed,     159,
     "Enter any comments here..."},
}};
// clang-format on
static_assert(NamesEveryFieldInOrder(FieldScreenTable),
              "FieldScreenTable must name every Field, in order");

constexpr const FieldScreenRow& ScreenRowOf(Field field) {
    return FieldScreenTable[static_cast<std::size_t>(field)];
}

// A field of the item form as it is drawn.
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
