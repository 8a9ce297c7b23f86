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
inline constexpr std::array<FieldLayout, FieldCount> RecordLayout{
    {{0, 50}, {50, 50}, {100, 14}, {114, 60}, {174, 10}, {184, 5}, {189, 3}, {192, 74}, {266, 74}}};

// Each field starts where the one before it ends, and the last one ends the record.
constexpr bool FieldsFillTheRecord() {
    int end = 0;
    for (const FieldLayout& layout : RecordLayout) {
        if (layout.offset != end || layout.width <= 0) return false;
        end += layout.width;
    }
    return end == RecordSize;
}
static_assert(FieldsFillTheRecord());

constexpr FieldLayout LayoutOf(Field field) {
    return RecordLayout[static_cast<int>(field)];
}
constexpr int FieldWidth(Field field) {
    return LayoutOf(field).width;
}

// Puts the text into the field: its first width bytes, or the text padded with blanks.
void StoreField(InventoryRecord& record, Field field, std::string_view text);

// The field's bytes, exactly its width, trailing blanks included.
std::string ReadField(const InventoryRecord& record, Field field);
std::string_view FieldView(const InventoryRecord& record, Field field);

// The text brought to exactly the width: cut, or padded on the right with blanks.
std::string PadToWidth(std::string_view text, int width);
