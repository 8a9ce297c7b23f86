/*
 * Turns an item field's stored code page 437 bytes into UTF-8 text, one glyph a byte, and keeps
 * the names that go with the fields.
 */
#include "exchange/ExportedFields.h"

#include "catalogue/FieldValue.h"
#include "platform/Cp437.h"

const std::array<std::string, FieldCount>& FieldNames() {
    // Filled once, on the first call; each name is placed by its row's field, so the order of
    // FieldTable's rows does not matter.
    static const std::array<std::string, FieldCount> names = [] {
        std::array<std::string, FieldCount> table;
        for (const FieldRow& row : FieldTable)
            table[static_cast<std::size_t>(row.field)] = row.name;
        return table;
    }();
    return names;
}

const std::string& FieldName(Field field) {
    return FieldNames()[static_cast<std::size_t>(field)];
}

std::string ExportedValue(std::string_view stored) {
    std::string text;
    for (const char c : ExportedBytes(stored)) text += Cp437Glyph(static_cast<std::uint8_t>(c));
    return text;
}

std::string_view ExportedBytes(std::string_view stored) {
    const std::string_view bytes = Unpadded(stored);
    return bytes.empty() ? stored : bytes;
}

std::string ListedValue(const InventoryRecord& record, Field field) {
    std::string text;
    // Without ExportedBytes' fallback, so a blank field gives empty text.
    for (const char c : Unpadded(FieldView(record, field)))
        text += Cp437Glyph(static_cast<std::uint8_t>(c));
    return text;
}
