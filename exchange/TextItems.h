#pragma once
// Items as a file from another program gives them, before they are stored: each field's
// UTF-8 value and where in the file the item is.

#include "exchange/Duplicates.h"
#include "store/InventoryRecord.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The most problems (and warnings) of one reading that are told; the rest are counted.
inline constexpr int MaxReportedProblems = 20;
// The most warnings of one kind that are told (unless every one is asked for); the rest are
// counted as more like them.
inline constexpr int MaxWarningsLikeIt = 5;

struct TextItem {
    int line = 0; // the line the item begins on, from 1; 0 where lines mean nothing
    // What names the item where its line alone does not ("item 3" of a one-line file,
    // "entry 29 \"Title\"" of an archive); told before each of its problems.
    std::string place;
    // Absent where the file gives no value for the field.
    std::array<std::optional<std::string>, FieldCount> values;
    // The line each field's value is on, where the file tells it apart; 0 for the item's.
    std::array<int, FieldCount> fieldLines{};
    int LineOf(Field field) const {
        const int at = fieldLines[static_cast<std::size_t>(field)];
        return at > 0 ? at : line;
    }
};

// The line of a problem that is the file's as a whole, told after its name as one sentence
// ("lo-de.csv is not UTF-8 ...").
inline constexpr int WholeFile = -1;

struct TextProblem {
    int line = 0; // from 1; 0 where no one line is meant; or WholeFile
    std::string message;
};

// Items stored as the inventory keeps them (StoreItems.h): those that fit, and why the
// others do not. Kept to what the inventory has room for: once an item beyond room is
// kept, full is set and the reader stops, so that no file costs more than room items.
struct StoredItems {
    std::vector<InventoryRecord> records; // the items that fit, in order
    std::vector<int> lines;               // the line each of them began on
    std::vector<TextProblem> problems;    // values that do not fit, as many as are told
    int moreProblems = 0;                 // and how many more
    std::vector<TextProblem> cuts;        // values cut, with the length and the width
    int moreCuts = 0;                     // and how many more, beyond those told
    int replaced = 0;                     // characters put as their stand-ins
    int blanked = 0;                      // line breaks and tabs put as blanks
    int lengths = 0;                      // lengths written otherwise stored as minutes
    std::size_t room = std::numeric_limits<std::size_t>::max();
    bool full = false;
    // Where duplicates are left out as they are read: those on file and those kept before
    // (the records' room made beforehand, so that the filter's views of them stay good).
    std::optional<DuplicateFilter> skipping;
    int skipped = 0; // the duplicates left out so
};

// The items of a file in the file's order, in exactly one of three forms: each item's
// values; whole records, from another inventory's data file; or the items stored as soon as
// they were read (StoredItems), so that a large file's values are never all kept at once.
using ItemValues = std::vector<TextItem>;
using WholeRecords = std::vector<InventoryRecord>;
using ItemsRead = std::variant<ItemValues, WholeRecords, StoredItems>;

// What a collection manager's file tells of the tape an item is on beyond the nine fields:
// its medium, where it is kept, and to whom it is lent. Readers keep it beside the items for
// the tape file; nothing of it goes into a record.
struct TapeFacts {
    std::string kind;      // the medium or format the file names ("VHS", "S-VHS")
    std::string location;  // where the tape is kept
    std::string loanTo;    // whom it is lent to; empty when it is not lent
    std::string loanSince; // the dates as the file writes them
    std::string loanDue;
    bool Empty() const {
        return kind.empty() && location.empty() && loanTo.empty() && loanSince.empty() &&
               loanDue.empty();
    }
};

// The facts of one item's tape: the item's place among the file's items (from 0, before
// any is left out) and the tape label it gives.
struct ItemTapeFacts {
    std::size_t item = 0;
    std::string label;
    TapeFacts facts;
};

// What reading a file gave: its items, what makes it unreadable, and notes on what it holds
// that was left out (each said once; line 0 where no one line is meant).
struct TextItems {
    ItemsRead items; // values, until a reader makes them another form
    std::vector<TextProblem> problems;
    int moreProblems = 0; // found beyond those kept, which are more than are ever told
    std::vector<TextProblem> notes;
    // The tape facts of the items that have any, in the file's order (formats that tell
    // none leave it empty).
    std::vector<ItemTapeFacts> tapeFacts;
    // The header's columns as the file names them, each with the field it is taken into
    // (none: left out); empty where the format has no header row.
    std::vector<std::pair<std::string, std::optional<Field>>> columns;
};

// Keeps an item's tape facts, where it has any, under the label it gives.
void KeepTapeFacts(TextItems& read, std::size_t item, const TextItem& values, TapeFacts facts);
