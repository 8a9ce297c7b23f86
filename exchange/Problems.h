#pragma once
// The problems a reader finds in a file, told alike for every format: each at its line, a
// character named by its code point, and a column or field that names none of ours.

#include "exchange/TextItems.h"

#include "store/InventoryRecord.h"

#include <optional>
#include <span>
#include <string>

// The character as a message names it: "U+00E9".
std::string CodePointName(char32_t c);

// Collects the problems of one reading at their lines, as many as are told; the rest are
// counted.
struct Problems {
    TextItems& result;
    void Add(int line, const std::string& message) {
        if (result.problems.size() < static_cast<std::size_t>(MaxReportedProblems))
            result.problems.push_back({line, message});
        else
            ++result.moreProblems;
    }
};

// A header (what: "column" or "field") that names no field: refused (strict) with the names
// known, or left out with the way to take it in.
std::string UnknownColumn(const std::string& name, bool strict, const char* what);

// A header (what: "column" or "field") of which no name is the Show Title: the names seen
// with the fields they were taken for, and the --map that takes the first left out as the
// title.
std::string NoShowTitle(std::span<const std::string> names,
                        std::span<const std::optional<Field>> fields, const char* what);
