/*
 * Writes records as a JSON array, one record at a time into the sink's text, with a Spill after
 * each in the all-fields form. That form lays its text out by hand, putting each value's bytes
 * through the UTF-8 encoder before quoting; the chosen-columns form builds an object per record
 * and leaves the array to JsonArrayOutput.
 */
#include "exchange/json/JsonWriter.h"

#include "exchange/Encodings.h"
#include "exchange/ExportedFields.h"
#include "exchange/JsonArrayOutput.h"

#include <nlohmann/json.hpp>

namespace {

// Bytes of a multi-byte UTF-8 character are all 0x80 or above, so this byte-by-byte test cannot
// take part of one for a quote or backslash.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Glyphs hold no control character; only these two need escaping.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

} // namespace

void WriteItemsJson(const RecordSource& records, TextSink& out) {
    const TextEncoder& encoder = Utf8Encoder();
    std::string& text = out.text;
    std::string value;
    bool first = true;
    records.ForEach([&](const InventoryRecord& record) {
        // Each item ends its line when the next one begins, or the array does.
        text += first ? "[\n  {\n" : ",\n  {\n";
        first = false;
        for (int f = 0; f < FieldCount; ++f) {
            value.clear();
            for (const char c : ExportedBytes(FieldView(record, Field(f))))
                value += encoder.Bytes(static_cast<std::uint8_t>(c));
            text += "    ";
            AppendJsonString(text, FieldName(Field(f)));
            text += ": ";
            AppendJsonString(text, value);
            text += f + 1 < FieldCount ? ",\n" : "\n";
        }
        text += "  }";
        out.Spill();
    });
    // Still first means no record came, so the opening bracket was never written.
    text += first ? "[]\n" : "\n]\n";
}

std::string JsonItemsText(std::span<const InventoryRecord> records) {
    TextSink whole;
    WriteItemsJson(RecordSpan(records), whole);
    return std::move(whole.text);
}

void WriteColumnsJson(const RecordSource& records, std::span<const Field> columns, TextSink& out) {
    JsonArrayOutput items(out, 0);
    records.ForEach([&](const InventoryRecord& record) {
        // The ordered kind keeps the keys in the columns' order, where plain json would sort them
        // by name; a repeated column gives one key.
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        for (const Field field : columns)
            item[FieldName(field)] = ExportedValue(FieldView(record, field));
        items.Add(item);
    });
    items.End();
    out.text += "\n";
}
