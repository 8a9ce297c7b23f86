#include "exchange/ExportedFields.h"

#include "platform/Cp437.h"

#include <cstdio>
#include <cstring>

const std::array<std::string, FieldCount>& FieldNames() {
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
    std::size_t end = stored.size();
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
    if (end == 0) end = stored.size();
    std::string text;
    for (std::size_t i = 0; i < end; ++i) text += Cp437Glyph(static_cast<std::uint8_t>(stored[i]));
    return text;
}

std::string_view ExportedBytes(std::string_view stored) {
    std::size_t end = stored.size();
    // Most of a field is its padding: eight blanks at a time first.
    static constexpr char Blanks[] = "        ";
    while (end >= 8 && std::memcmp(stored.data() + end - 8, Blanks, 8) == 0) end -= 8;
    while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
    return stored.substr(0, end == 0 ? stored.size() : end);
}

std::string ListedValue(const InventoryRecord& record, Field field) {
    std::string value = ExportedValue(FieldView(record, field));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}
