#pragma once
// The tapes of the shelf as the records tell them: for each tape label its items, the
// minutes recorded on it, the tape's length and the time left free; and the tapes that
// still have room for a recording of a given length.

#include "catalogue/RecordSource.h"
#include "store/InventoryRecord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How long a tape is: one length for every tape, and lengths for the labels that match a
// shell pattern, the last matching rule winning.
struct TapeLengthRule {
    std::string pattern; // code page 437
    int minutes;
    bool given = false; // for the run, on the command line
};
// The length the shelf keeps for a tape (the tape file's) comes before the settings of
// the environment and the default, and after a setting given for the run (on the command
// line) that decides the tape's length.
struct TapeLengths {
    static constexpr int DefaultMinutes = 120; // a T-120 at standard play
    static constexpr int MostMinutes = 9999;
    int minutes = DefaultMinutes;
    bool minutesGiven = false; // minutes was given for the run
    std::vector<TapeLengthRule> rules;
    std::map<std::string, int, std::less<>> kept; // by trimmed label, code page 437

    int LengthOf(std::string_view label) const;
};

// Takes one setting, "MIN" (every tape) or "PATTERN=MIN" (the tapes whose label matches
// PATTERN), code page 437, MIN a whole number of minutes from 1 to MostMinutes. False, and
// why in problem, when the setting is not one of those.
// given: the setting is for the run (the command line's), not a default.
bool AddTapeLength(TapeLengths& lengths, std::string_view setting, std::string& problem,
                   bool given = false);

// One tape, or the items with no label at all.
struct TapeTotal {
    std::string label; // trimmed, code page 437; empty for the items without one
    int items = 0;
    int minutes = 0;           // the sum of the lengths that are whole numbers
    int unknownLength = 0;     // items whose length is not a whole number
    std::string lastCounter;   // the highest counter that is a whole number, as stored; or empty
    std::int32_t lastItem = 0; // the record at that counter, from 1; 0 when there is none
    int length = 0;            // what the tape holds, in minutes; 0 for the items without a label

    bool Labelled() const { return !label.empty(); }
    int Free() const { return minutes < length ? length - minutes : 0; }
    int Over() const { return minutes > length ? minutes - length : 0; }
};

// Tapes in a list's order; a deque, so that a hundred thousand of them are gathered and
// sorted without a copy of them all.
using TapeList = std::deque<TapeTotal>;

struct TapeSummary {
    TapeList tapes; // labels in natural order, the items without a label last
    int items = 0, minutes = 0, unknownLength = 0;
    int LabelledTapes() const;
};

// The label is blank or "n/a": the item is on no known tape.
bool HasNoLabel(std::string_view storedLabel);

// The tapes of the records; labels are compared after trimming blanks.
// shelved: the labels (trimmed, code page 437) of tapes the shelf knows besides those the
// items name, which are tapes too, of no item (blank tapes).
TapeSummary SummariseTapes(const RecordSource& records, const TapeLengths& lengths,
                           std::span<const std::string> shelved = {});
TapeSummary SummariseTapes(std::span<const InventoryRecord> records, const TapeLengths& lengths,
                           std::span<const std::string> shelved = {});

// The labelled tapes with at least the minutes free and no item of unknown length, the one
// with the least free time first (natural label order among equals).
TapeList TapesWithRoom(const TapeSummary& summary, int minutes);
