#pragma once
// Which items a list or a listing holds, as --sort, --find (any number of times),
// --ignore-case, --ignore-accents and --order (or TAPOLOG_ORDER) choose them, and those
// items read from the inventory in the order the list view shows them.

#include "catalogue/ListOrder.h"
#include "catalogue/RecordSource.h"
#include "catalogue/SortedList.h"
#include "cli/LockedDirectory.h"
#include "cli/OptionChoices.h"
#include "store/InventoryFile.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One --find: the field searched and the pattern it must contain (FIELD=PATTERN) or be
// (FIELD==PATTERN, the blanks and NULs around the field's value left off).
struct FindPattern {
    ListField field;       // its name is the one the list's title gives it
    std::string pattern;   // code page 437 bytes, folded as the selection folds
    bool anyField = false; // "any": found in one field or another
    bool whole = false;
};

// All items sorted by a field (by the show title when nothing is chosen), or those whose
// fields contain every pattern: in record order, or in the sort's order when one is chosen.
struct Selection {
    std::optional<ListField> sortBy;
    std::vector<FindPattern> finds;
    bool ignoreCase = false;
    bool ignoreAccents = false;
    ListOrder order = ListOrder::Original;
};

// The names --find takes before = or ==: every field's shell name in record order, then
// "any" for all of them.
std::vector<std::string> FindFieldNames();

// The options that choose the items of a list or a listing.
struct SelectionOptions {
    std::string sort;
    std::vector<std::string> finds;
    bool ignoreCase = false;
    bool ignoreAccents = false;
    std::string order; // empty: what TAPOLOG_ORDER says

    // Those of them that allow only a few values go into choices.
    void AddTo(CLI::App& command, OptionChoices& choices);
    // The selection the parsed options name; throws UsageError.
    Selection Parse() const;
};

// The items of a selection in the order the list view would show them, read from the
// working directory's inventory as they are gone over, the data file held shared for as
// long as this lives (so beside a running Tapolog, never between two of its writes); and the title
// of that list. A sort keeps the record numbers, a search without one nothing: its matches are
// found again as each pass goes by.
class SelectedItems {
  public:
    explicit SelectedItems(const Selection& selection);
    ~SelectedItems();
    SelectedItems(const SelectedItems&) = delete;
    SelectedItems& operator=(const SelectedItems&) = delete;

    const RecordSource& Records() const { return *records; }
    const std::string& Title() const { return title; }

  private:
    WorkingDirectory directory;
    InventoryFile inventory;
    std::string title;
    std::unique_ptr<RecordSource> records;
};

// The listing's bytes in code page 437, as the print dialog's "All" prints the list.
std::string ListingOf(const SelectedItems& selected);
