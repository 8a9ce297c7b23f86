#pragma once
// The 340-byte record of one item: nine fixed-width text fields, code page 437, left
// aligned and padded with blanks; no terminator, no count, no separator.
//
//   #  field          offset  width
//   1  ShowTitle           0     50
//   2  EpisodeTitle       50     50
//   3  DateYear          100     14
//   4  Starring          114     60
//   5  TapeLabel         174     10
//   6  TapeCounter       184      5
//   7  LengthMin         189      3
//   8  KeyPhrases        192     74
//   9  Comments          266     74
//                        340

#include "platform/TextScreen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int RecordSize = 340;
using InventoryRecord = std::array<std::uint8_t, RecordSize>;

enum class Field {
    ShowTitle,
    EpisodeTitle,
    DateYear,
    Starring,
    TapeLabel,
    TapeCounter,
    LengthMin,
    KeyPhrases,
    Comments // the last field
};
inline constexpr int FieldCount = static_cast<int>(Field::Comments) + 1;

struct FieldLayout {
    int offset;
    int width;
};

// Where a field is on the item form: the row of its label, and where its value is edited
// and shown: the label row at column 17, or two rows below the label at column 4 for the
// two long text fields.
struct FormPlace {
    int labelRow;
    int entryRow;
    int entryColumn;
};

// One row per field, in record order: every fact of the field. The tables of the screens,
// the shell and the listing that go by field are made from it or checked against it.
struct FieldRow {
    Field field;
    const char* name;       // its label on the item form and its name outside the program
    FieldLayout layout;     // where it lies in the record
    const char* shellName;  // its name on the command line
    const char* sortOption; // its option in the "Sort by:" menu; none: not offered
    const char* findOption; // its option in the "Find by:" menu; none: not offered
    FormPlace form;
    Colour listColour;  // its value's colour on the list view
    int helpLine;       // the line of the help file where its topic begins
    int listingLine;    // the line of a printed item, from 0, that shows it
    const char* prompt; // on row 25 while it is edited
};
// clang-format off
inline constexpr std::array<FieldRow, FieldCount> FieldTable{{
//   field                name             layout     shell       sort option      find option
//    form          list colour           help listing / prompt
    {Field::ShowTitle,    "Show Title",    {0, 50},   "show",     "Show Title",    "Show Title",
     {4, 4, 17},   Colour::Green,        76,  0,
     "Enter the title of the movie, show, presentation, etc."},
    {Field::EpisodeTitle, "Episode Title", {50, 50},  "episode",  "Episode Title", "Episode Title",
     {5, 5, 17},   Colour::Magenta,      84,  1,
     "Enter the particular episode name or subject, if applicable"},
    {Field::DateYear,     "(c) Date/Year", {100, 14}, "date",     nullptr,         "(c) Date/Year",
     {6, 6, 17},   Colour::Cyan,         94,  2,
     "Enter the copyright date of release"},
    {Field::Starring,     "Starring",      {114, 60}, "starring", "Starring",      "Starring",
     {8, 8, 17},   Colour::LightMagenta, 101, 4,
     "Enter the names of prominent actors, hosts, etc."},
    {Field::TapeLabel,    "Tape Label/#",  {174, 10}, "label",    "Tape Label/#",  "Tape Label/#",
     {10, 10, 17}, Colour::Green,        117, 6,
     "Enter the label/# by which you identify your tape, if applicable"},
    {Field::TapeCounter,  "Tape Counter",  {184, 5},  "counter",  nullptr,         nullptr,
     {11, 11, 17}, Colour::Cyan,         123, 7,
     "Enter the tape counter number of this recording, if applicable"},
    {Field::LengthMin,    "Length (min)",  {189, 3},  "length",   nullptr,         nullptr,
     {12, 12, 17}, Colour::LightCyan,    129, 8,
     "Enter the length of the recording in total minutes"},
    {Field::KeyPhrases,   "Key Phrases",   {192, 74}, "phrases",  nullptr,         "Key Phrase",
     {14, 16, 4},  Colour::Yellow,       134, 11,
     "Enter any key words or phrases for later associative indexing"},
    {Field::Comments,     "Comments",      {266, 74}, "comments", nullptr,         "Comment",
     {19, 21, 4},  Colour::LightRed,     159, 14,
     "Enter any comments here..."},
}};
// clang-format on

// The field the shell calls by the name ("show", "counter", ...), if there is one.
std::optional<Field> FieldOfShellName(std::string_view name);

// A table that goes by field names every field once, in record order (a row it left out
// would be an empty one at the end of an array of FieldCount).
template <typename Table> constexpr bool NamesEveryFieldInOrder(const Table& table) {
    int next = 0;
    for (const auto& row : table)
        if (static_cast<int>(row.field) != next++) return false;
    return next == FieldCount;
}

constexpr const FieldRow& RowOf(Field field) {
    return FieldTable[static_cast<std::size_t>(field)];
}
static_assert(NamesEveryFieldInOrder(FieldTable), "FieldTable must name every Field, in order");

// Each field starts where the one before it ends, and the last one ends the record.
constexpr bool FieldsFillTheRecord() {
    int end = 0;
    for (const FieldRow& row : FieldTable) {
        const FieldLayout& layout = row.layout;
        if (layout.offset != end || layout.width <= 0) return false;
        end += layout.width;
    }
    return end == RecordSize;
}
static_assert(FieldsFillTheRecord(), "each field must start where the one before it ends");

constexpr FieldLayout LayoutOf(Field field) {
    return FieldTable[static_cast<std::size_t>(field)].layout;
}
constexpr int FieldWidth(Field field) {
    return LayoutOf(field).width;
}

// Puts the text into the field: its first width bytes, or the text padded with blanks.
void StoreField(InventoryRecord& record, Field field, std::string_view text);

// The field's bytes, exactly its width, trailing blanks included.
std::string ReadField(const InventoryRecord& record, Field field);
std::string_view FieldView(const InventoryRecord& record, Field field);

// What the add form stores for a value given for a field of this width: the value padded
// with blanks, where an empty value, or one of a single blank, stands for "n/a".
std::string AcceptedValue(std::string_view value, int width);

// The text brought to exactly the width: cut, or padded on the right with blanks.
std::string PadToWidth(std::string_view text, int width);
