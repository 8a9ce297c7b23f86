#pragma once
// A file's items made ready for the inventory: stored as the add form stores values,
// checked against the items already there for duplicates, and every problem, warning and
// count an import reports.

#include "exchange/Columns.h"
#include "exchange/StoreItems.h"
#include "exchange/TextItems.h"
#include "store/InventoryFile.h"
#include "store/InventoryRecord.h"

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What reading a file of items gave: the records to append in the file's order, or the
// problems found, each "SOURCE:LINE: what is wrong" (at most MaxReportedProblems of them;
// the count of all is in problemCount); the warnings ("SOURCE:LINE: ..." or "SOURCE: ...")
// on what was left out, cut or found twice, grouped by kind (WarningsByKind); and the counts
// for the summary.
struct ReadItemsResult {
    std::vector<InventoryRecord> records;
    std::vector<std::string> problems;
    int problemCount = 0;
    std::vector<std::string> warnings;
    int duplicates = 0;             // items equal to one on file or earlier in the file
    bool duplicatesSkipped = false; // and left out of records
    int replaced = 0;               // characters put as their stand-ins
    int blanked = 0;                // line breaks and tabs put as blanks
    int lengths = 0;                // lengths written otherwise stored as minutes
    int inventoryCount = 0;         // the items on file after the import (before, unwritten)
    bool stopped = false;           // the reading stopped at the first item beyond the room
    std::string dataFileName = DefaultDataFileName; // the data file's name in its directory
    // What the file tells of the items' tapes beyond their fields, for the tape file.
    std::vector<ItemTapeFacts> tapeFacts;
    // The file's columns and their fields, as the reading found them (TextItems::columns).
    std::vector<std::pair<std::string, std::optional<Field>>> columns;
    bool Ok() const { return problemCount == 0; }
};

// How a file is read: the delimiter of delimited text (0: the one its header line shows),
// the encoding of a text file (empty: UTF-8, or UTF-16 after its byte-order mark), the
// columns and what becomes of values that do not fit.
struct ImportOptions {
    char delimiter = 0;
    std::string encoding;
    ColumnRules columns;
    StoreOptions store;
    bool skipDuplicates = false;
    // The items the inventory has room for: reading stops at the first item kept beyond
    // them. Where it is set, skipDuplicates leaves duplicates of onFile, and of the items
    // before them, out as they are read, so that they never count.
    std::size_t room = std::numeric_limits<std::size_t>::max();
    std::span<const InventoryRecord> onFile;
};

// The items of a reading stored as they are read (read's items made StoredItems), with the
// room, duplicates and store options given; most is how many items the file can hold at
// most, if known.
StoredItems& StoreAsRead(TextItems& read, const ImportOptions& options,
                         std::size_t most = std::numeric_limits<std::size_t>::max());

// The kind of a warning: its text without what it quotes and without its numbers, so that
// 'field "Starring" cut from 61 to 60 characters' is of the kind of every other cut.
std::string WarningKind(std::string_view message);

// Warnings of one kind that were counted and not kept.
struct CountedWarnings {
    std::string kind;
    int count = 0;
};

// The warnings as lines under the file's name, grouped by kind in the order each kind first
// comes: of each, the first MaxWarningsLikeIt then "SOURCE: ... and N more like it", or all
// with every; counted are more of a kind among them.
std::vector<std::string> WarningsByKind(std::span<const TextProblem> warnings,
                                        std::string_view source, bool every,
                                        const CountedWarnings& counted = {});

// Stores what the reading gave and checks it whole. existing are the inventory's records.
ReadItemsResult TakeItems(TextItems read, std::string_view source, const StoreOptions& store,
                          bool skipDuplicates, std::span<const InventoryRecord> existing);
