/*
 * Builds the wording of messages about characters and headers and returns it as text, recording
 * nothing itself. Where a header could still be used, the message spells out the --map option that
 * would take it.
 */
#include "exchange/Problems.h"

#include "catalogue/FieldValue.h"
#include "exchange/Columns.h"

#include <cstdio>

// Pads to at least four hex digits and lets longer values grow: 0xE9 gives "U+00E9", 0x1F600 gives
// "U+1F600". Even eight digits fit the buffer.
std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

std::string UnknownColumn(const std::string& name, bool strict, const char* what) {
    return strict ? std::string("unknown ") + what + " \"" + name + "\"; the " + what + "s are " +
                        ColumnNames::Known()
                  : std::string("unknown ") + what + " \"" + name + "\" left out; --map '" + name +
                        "=FIELD' takes it into a field";
}

// names and fields run in parallel, so fields needs an entry for every name. Blank names are
// passed over.
std::string NoShowTitle(std::span<const std::string> names,
                        std::span<const std::optional<Field>> fields, const char* what) {
    std::string seen, candidate;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = TrimmedText(names[i]);
        if (name.empty()) continue;
        if (!seen.empty()) seen += ", ";
        seen.append("\"").append(name).append("\" (");
        seen += fields[i] ? FieldTable[static_cast<std::size_t>(*fields[i])].shellName : "left out";
        seen += ")";
        // The first header without a field becomes the suggestion; if all have one, the message
        // falls back to the placeholder HEADER.
        if (candidate.empty() && !fields[i]) candidate = name;
    }
    std::string message =
        std::string("no ") + what + " holds the Show Title, which every list shows";
    if (!seen.empty()) message += std::string("; the ") + what + "s are " + seen;
    return message + (candidate.empty()
                          ? std::string("; --map 'HEADER=show' names the one")
                          : "; --map '" + candidate + "=show' takes \"" + candidate + "\" as it");
}
