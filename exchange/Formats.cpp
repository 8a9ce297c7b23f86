#include "exchange/Formats.h"

#include "exchange/ListingText.h"

#include <strings.h>

namespace {

constexpr std::string_view CsvExtensions[] = {".csv"};
constexpr std::string_view JsonExtensions[] = {".json"};

// JSON opens with an array or an object, after any blanks and a byte order mark.
bool LooksLikeJson(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (bytes[first] == '[' || bytes[first] == '{');
}

// One row a format. The switch names every format, so that one added to the enum fails to
// compile until it has its row.
constexpr FormatRow RowOf(Format format) {
    switch (format) {
    case Format::Text:
        return {Format::Text, "text",      {},      nullptr,
                nullptr,      ListingUtf8, ListUse, "the printed listing"};
    case Format::Csv:
        return {Format::Csv,
                "csv",
                CsvExtensions,
                nullptr, // what is not recognised otherwise is taken as delimited text
                ReadCsvItems,
                [](const ItemsToWrite& items) { return CsvItemsText(items.records); },
                ImportUse | ExportUse | ListUse,
                nullptr};
    case Format::Json:
        return {Format::Json,
                "json",
                JsonExtensions,
                LooksLikeJson,
                ReadJsonItems,
                [](const ItemsToWrite& items) { return JsonItemsText(items.records); },
                ImportUse | ExportUse | ListUse,
                nullptr};
    }
    throw "a format without a row";
}

// Each row is its format's, and a command offers only what the row can do for it.
constexpr bool RowsAreWhole() {
    for (int f = 0; f < FormatCount; ++f) {
        const FormatRow row = RowOf(Format(f));
        if (row.format != Format(f) || row.name == nullptr) return false;
        if ((row.uses & ImportUse) && row.read == nullptr) return false;
        if ((row.uses & (ExportUse | ListUse)) && row.write == nullptr) return false;
    }
    return true;
}
static_assert(RowsAreWhole(), "each format's row must be its own and offer only what it can do");

constexpr std::array<FormatRow, FormatCount> Table = [] {
    std::array<FormatRow, FormatCount> rows{};
    for (int f = 0; f < FormatCount; ++f) rows[static_cast<std::size_t>(f)] = RowOf(Format(f));
    return rows;
}();

} // namespace

const FormatRow& FormatOf(Format format) {
    return Table[static_cast<std::size_t>(format)];
}

std::span<const FormatRow> Formats() {
    return Table;
}

std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatRow& row : Table)
        if (row.name == name) return row.format;
    return std::nullopt;
}

std::vector<std::string> FormatNames(FormatUse use) {
    std::vector<std::string> names;
    for (const FormatRow& row : Table)
        if (row.uses & use) names.push_back(row.name);
    return names;
}

std::string FormatChoices(FormatUse use, Format byDefault) {
    std::vector<std::string> choices;
    for (const FormatRow& row : Table) {
        if (!(row.uses & use)) continue;
        std::string choice = row.name;
        if (row.note)
            choice.append(" (").append(row.note).append(")");
        else if (row.format == byDefault)
            choice += " (the default)";
        choices.push_back(choice);
    }
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

std::optional<Format> FormatOfName(std::string_view fileName, FormatUse use) {
    for (const FormatRow& row : Table) {
        if (!(row.uses & use)) continue;
        for (const std::string_view extension : row.extensions)
            if (fileName.size() > extension.size() &&
                strncasecmp(fileName.data() + fileName.size() - extension.size(), extension.data(),
                            extension.size()) == 0)
                return row.format;
    }
    return std::nullopt;
}

std::optional<Format> FormatOfBytes(std::string_view firstBytes, FormatUse use) {
    for (const FormatRow& row : Table)
        if ((row.uses & use) && row.recognise && row.recognise(firstBytes)) return row.format;
    return std::nullopt;
}
