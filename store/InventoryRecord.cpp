/*
 * Moves text in and out of the fixed slots of a record, taking each offset and width from
 * FieldTable through LayoutOf, and fits free text to those widths.
 */
#include "store/InventoryRecord.h"

#include <algorithm>

void StoreField(InventoryRecord& record, Field field, std::string_view text) {
    const FieldLayout layout = LayoutOf(field);
    const std::size_t width = static_cast<std::size_t>(layout.width);
    const std::size_t kept = std::min(text.size(), width);
    auto start = record.begin() + layout.offset;
    std::copy_n(text.begin(), kept, start);
    // Blanks overwrite what a longer earlier value left: "90" in LengthMin fills bytes 189 and
    // 190, and 191 becomes a blank.
    std::fill(start + static_cast<std::ptrdiff_t>(kept), start + layout.width, ' ');
}

// The view points into the record, so it must not outlive it.
std::string_view FieldView(const InventoryRecord& record, Field field) {
    const FieldLayout layout = LayoutOf(field);
    return {reinterpret_cast<const char*>(record.data()) + layout.offset,
            static_cast<std::size_t>(layout.width)};
}

std::string ReadField(const InventoryRecord& record, Field field) {
    return std::string(FieldView(record, field));
}

std::string PadToWidth(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

std::string AcceptedValue(std::string_view value, int width) {
    // Two or more blanks are not replaced and stay a blank value.
    if (value.empty() || value == " ") return PadToWidth("n/a", width);
    return PadToWidth(value, width);
}

std::optional<Field> FieldOfShellName(std::string_view name) {
    for (const FieldRow& row : FieldTable)
        if (name == row.shellName) return row.field;
    return std::nullopt;
}
