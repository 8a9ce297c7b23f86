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

// One row per field, in record order: the record's facts of the field and its names. The
// tables that go by field are made from it or checked against it; the screens keep their
// own facts of each field (its place on the form, colour, prompt, help topic) in
// entry/FormFields.h, a table checked against this one in the same way.
struct FieldRow {
    Field field;
    const char* name;       // its label on the item form and its name outside the program
    FieldLayout layout;     // where it lies in the record
    const char* shellName;  // its name on the command line
    const char* sortOption; // its option in the "Sort by:" menu; none: not offered
    const char* findOption; // its option in the "Find by:" menu; none: not offered
    int listingLine;        // the line of a printed item, from 0, that shows it
};
// clang-format off
inline constexpr std::array<FieldRow, FieldCount> FieldTable{{
//   field                name             layout     shell       sort option      find option     listing
    {Field::ShowTitle,    "Show Title",    {0, 50},   "show",     "Show Title",    "Show Title",    0},
    {Field::EpisodeTitle, "Episode Title", {50, 50},  "episode",  "Episode Title", "Episode Title", 1},
    {Field::DateYear,     "(c) Date/Year", {100, 14}, "date",     nullptr,         "(c) Date/Year", 2},
    {Field::Starring,     "Starring",      {114, 60}, "starring", "Starring",      "Starring",      4},
    {Field::TapeLabel,    "Tape Label/#",  {174, 10}, "label",    "Tape Label/#",  "Tape Label/#",  6},
    {Field::TapeCounter,  "Tape Counter",  {184, 5},  "counter",  nullptr,         nullptr,         7},
    {Field::LengthMin,    "Length (min)",  {189, 3},  "length",   nullptr,         nullptr,         8},
    {Field::KeyPhrases,   "Key Phrases",   {192, 74}, "phrases",  nullptr,         "Key Phrase",    11},
    {Field::Comments,     "Comments",      {266, 74}, "comments", nullptr,         "Comment",       14},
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
