#include "exchange/json/JsonWriter.h"

#include "exchange/Encodings.h"
#include "exchange/ExportedFields.h"

#include <nlohmann/json.hpp>

namespace {

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Glyphs hold no control character; only these two need escaping.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::string ItemsJson(std::span<const InventoryRecord> records) {
    if (records.empty()) return "[]\n";
    const TextEncoder& encoder = Utf8Encoder();
    std::string text = "[\n";
    text.reserve(records.size() * RecordSize * 2);
    std::string value;
    for (std::size_t r = 0; r < records.size(); ++r) {
        text += "  {\n";
        for (int f = 0; f < FieldCount; ++f) {
            value.clear();
            for (const char c : ExportedBytes(FieldView(records[r], Field(f))))
                value += encoder.Bytes(static_cast<std::uint8_t>(c));
            text += "    ";
            AppendJsonString(text, FieldName(Field(f)));
            text += ": ";
            AppendJsonString(text, value);
            text += f + 1 < FieldCount ? ",\n" : "\n";
        }
        text += r + 1 < records.size() ? "  },\n" : "  }\n";
    }
    text += "]\n";
    return text;
}

} // namespace

std::string JsonItemsText(std::span<const InventoryRecord> records) {
    return ItemsJson(records);
}

std::string ColumnsJson(std::span<const InventoryRecord> records, std::span<const Field> columns) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const InventoryRecord& record : records) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        for (const Field field : columns)
            item[FieldName(field)] = ExportedValue(FieldView(record, field));
        items.push_back(std::move(item));
    }
    return items.dump(2) + "\n";
}
