#pragma once
// What every list and summary of the inventory holds, worked out the plain way from the
// rules the user is told: each step written out as a person would do it by hand, with no
// table, index or shortcut of the program's. The differential tests hold the program's
// lists, tapes, duplicate groups and figures against it.

#include "store/InventoryRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

using Numbers = std::vector<std::int32_t>; // record numbers from 1

// The field's bytes at its full width, as stored.
std::string Stored(const InventoryRecord& record, Field field);
// The text without the blanks (and NULs) before and after it.
std::string Trim(std::string_view text);
// Blank or "n/a" in any case.
bool Unknown(std::string_view stored);
// The whole number the field holds (digits only once trimmed), if it holds one.
std::optional<int> Whole(std::string_view stored);

// Which letters a search takes alike.
struct Folding {
    bool caseless = false;
    bool accentless = false;
};
// The text with every byte folded: accents first, then case.
std::string Folded(std::string_view text, Folding folding);
// A pattern typed in UTF-8 as code page 437 bytes: each letter the code page holds as its
// byte; with the folding, a letter it holds only in the other case as that case, and an
// accented Latin letter it does not hold as its letter. None when a letter stays outside.
std::optional<std::string> Typed(std::string_view utf8, Folding folding);

// One way of ordering a sorted list: the keys of the records (in record order, one per
// record) to the record numbers in the list's order. A new ordering is one more row of
// Orderings() with the shell words that choose it.
struct Ordering {
    const char* name;
    std::vector<std::string> words; // given to list besides --sort FIELD
    Numbers (*order)(const std::vector<std::string>& keys);
    Folding search; // what a search made in this order takes alike, besides what -i asks
};
// The list view's order: a Shell sort with halving gaps over unsigned bytes, each
// exchange as the screens make it.
Numbers ScreensOrder(const std::vector<std::string>& keys);
// The order people expect: each key without the blanks and NULs around it and its letters
// without accents or case, compared as NaturalCompare compares; equal keys in record order.
Numbers PeoplesOrder(const std::vector<std::string>& keys);
const std::vector<Ordering>& Orderings();

struct Find {
    Field field;
    std::string pattern;   // code page 437
    bool anyField = false; // in one field or another, field aside
    bool whole = false;    // the pattern is the value, the blanks and NULs around it aside
};
// What a list shows: sorted by a field (the show title when none) or found by patterns.
struct ListChoice {
    std::optional<Field> sortBy;
    std::vector<Find> finds;
    Folding folding;
    const Ordering* ordering = nullptr; // none: the screens' order
};
Numbers ListOf(const std::vector<InventoryRecord>& records, const ListChoice& choice);
std::string TitleOf(const ListChoice& choice);

// Below zero, zero or above zero: letters without regard to ASCII case, digit runs by
// their value, then the bytes.
int NaturalCompare(std::string_view a, std::string_view b);
// The shell pattern (with * and ?) matches the whole text.
bool GlobMatch(std::string_view pattern, std::string_view text);

struct TapeLength {
    std::string pattern; // empty: every tape
    int minutes;
};
struct Tape {
    std::optional<std::string> label; // trimmed; none for the items without a label
    int items = 0, minutes = 0, noLength = 0;
    std::int32_t lastItem = 0; // the first recording at the highest whole-number counter
    int length = 0;
    int Free() const { return minutes < length ? length - minutes : 0; }
    int Over() const { return minutes > length ? minutes - length : 0; }
};
// One row per label in natural order, then the unlabelled items; settings in their order.
std::vector<Tape> Tapes(const std::vector<InventoryRecord>& records,
                        const std::vector<TapeLength>& settings);
// The labelled tapes with the minutes free and every length known, the least free first.
std::vector<Tape> Room(const std::vector<Tape>& tapes, int minutes);

// The groups of items alike on the fields, the largest first, each in record order.
std::vector<Numbers> Duplicates(const std::vector<InventoryRecord>& records,
                                const std::vector<Field>& by);

struct Stats {
    int items = 0, tapes = 0, minutes = 0, noLength = 0, noYear = 0;
    std::vector<std::pair<int, int>> decades;   // (1980, items), earliest first
    std::vector<std::pair<Field, int>> unknown; // most often first, then in field order
};
Stats Count(const std::vector<InventoryRecord>& records);

} // namespace model
