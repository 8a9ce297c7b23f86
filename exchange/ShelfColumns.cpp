/*
 * Lays values out in terminal columns by adding blanks, letting longer text overrun its column.
 */
#include "exchange/ShelfColumns.h"

#include "exchange/ExportedFields.h"

std::string LeftColumn(std::string_view cp437, std::size_t width) {
    std::string text = ExportedValue(cp437);
    // Counts code page 437 bytes, one per character, since UTF-8 may need several.
    if (cp437.size() < width) text.append(width - cp437.size(), ' ');
    return text;
}

std::string RightColumn(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string HoursAndMinutes(int minutes) {
    const int rest = minutes % 60;
    return std::to_string(minutes / 60) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) +
           " min";
}
