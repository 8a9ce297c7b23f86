#pragma once
// Which items a list or a listing holds, as --sort, --find (any number of times),
// --ignore-case and --ignore-accents choose them, and those items read from the inventory
// in the order the list view shows them.

#include "catalogue/SortedList.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

// One --find: the field searched and the pattern it must contain.
struct FindPattern {
    ListField field;
    std::string pattern; // code page 437 bytes, folded as the selection folds
};

// All items sorted by a field (by the show title when nothing is chosen), or those whose
// fields contain every pattern: in record order, or in the sort's order when one is chosen.
struct Selection {
    std::optional<ListField> sortBy;
    std::vector<FindPattern> finds;
    bool ignoreCase = false;
    bool ignoreAccents = false;
};

// The options that choose the items of a list or a listing.
struct SelectionOptions {
    std::string sort;
    std::vector<std::string> finds;
    bool ignoreCase = false;
    bool ignoreAccents = false;

    void AddTo(CLI::App& command);
    // The selection the parsed options name; throws UsageError.
    Selection Parse() const;
};

// The items of a selection in the order the list view would show them, and the title of
// that list.
struct SelectedItems {
    std::vector<InventoryRecord> records;
    std::string title;
};

// Reads the selection's items from the working directory's inventory, under its lock.
SelectedItems Select(const Selection& selection);

// The listing's bytes in code page 437, as the print dialog's "All" prints the list.
std::string ListingOf(const SelectedItems& selected);
