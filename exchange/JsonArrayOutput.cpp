#include "exchange/JsonArrayOutput.h"

std::string DumpedAt(const nlohmann::ordered_json& value, int depth) {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string text;
    // A dumped string holds no line end of its own: every one is a line of the layout.
    for (const char c : value.dump(2)) {
        text += c;
        if (c == '\n') text += indent;
    }
    return text;
}

void JsonArrayOutput::Add(const nlohmann::ordered_json& element) {
    out.text += any ? ",\n" : "[\n";
    any = true;
    out.text += std::string(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    out.text += DumpedAt(element, depth + 1);
    out.Spill();
}

void JsonArrayOutput::End() {
    if (!any) {
        out.text += "[]";
        return;
    }
    out.text += '\n';
    out.text += std::string(static_cast<std::size_t>(2 * depth), ' ');
    out.text += ']';
}
