#include "exchange/Columns.h"

#include "catalogue/FieldValue.h"
#include "exchange/ExportedFields.h"

#include <stdexcept>
#include <strings.h>

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<Field> FieldNamed(std::string_view name) {
    name = TrimmedText(name);
    for (int f = 0; f < FieldCount; ++f)
        if (SameName(name, FieldName(Field(f))) ||
            SameName(name, FieldTable[static_cast<std::size_t>(f)].shellName))
            return Field(f);
    return std::nullopt;
}

} // namespace

ColumnNames::ColumnNames(std::string_view map) {
    while (!TrimmedText(map).empty()) {
        const std::size_t comma = map.find(',');
        const std::string_view pair = map.substr(0, comma);
        map = comma == std::string_view::npos ? std::string_view() : map.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        const std::string_view header = TrimmedText(pair.substr(0, equals));
        if (equals == std::string_view::npos || header.empty())
            throw std::invalid_argument("'" + std::string(pair) + "' is not HEADER=FIELD");
        const std::optional<Field> field = FieldNamed(pair.substr(equals + 1));
        if (!field)
            throw std::invalid_argument("'" + std::string(TrimmedText(pair.substr(equals + 1))) +
                                        "' is no field; the fields are " + Known());
        mapped.emplace_back(header, *field);
    }
}

std::optional<Field> ColumnNames::FieldOf(std::string_view header) const {
    header = TrimmedText(header);
    for (const auto& [name, field] : mapped)
        if (SameName(header, name)) return field;
    return FieldNamed(header);
}

std::string ColumnNames::Known() {
    std::string names;
    for (int f = 0; f < FieldCount; ++f)
        names.append(f > 0 ? ", \"" : "\"")
            .append(FieldName(Field(f)))
            .append("\" (")
            .append(FieldTable[static_cast<std::size_t>(f)].shellName)
            .append(")");
    return names;
}

std::optional<std::vector<Field>> ColumnsNamed(std::string_view names, std::string& unknown) {
    std::vector<Field> columns;
    while (true) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        const std::optional<Field> field = FieldOfShellName(name);
        if (!field) {
            unknown = std::string(name);
            return std::nullopt;
        }
        columns.push_back(*field);
        if (comma == std::string_view::npos) return columns;
        names.remove_prefix(comma + 1);
    }
}
