#pragma once
// The columns of a file from outside and the fields they hold: a header names a field by
// its label ("Show Title"), its shell name ("show") or a word people write for it in their
// spreadsheets ("Titel", "Durée", "Tape #"), compared as HeaderKey folds them; a map names
// other headers ("Name=show,Actors=starring").

#include "store/InventoryRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A word that names a field in a header, in one of the languages whose spreadsheets people
// keep their tapes in.
struct HeaderWord {
    const char* word;
    Field field;
};

// Every such word, the fields' labels and shell names among them.
std::span<const HeaderWord> HeaderWords();

// A header as it is compared: letters and digits only, in lower case, accents off ("ß" as
// "ss"), what stands in parentheses and every blank, "#" and other punctuation left out:
// "Länge (Min.)" as "lange", "Tape #" as "tape".
std::string HeaderKey(std::string_view header);

class ColumnNames {
  public:
    // The map as --map gives it: HEADER=FIELD pairs separated by commas, FIELD a label or
    // a shell name. Throws std::invalid_argument naming what is wrong.
    explicit ColumnNames(std::string_view map);
    ColumnNames() = default;

    // The field the header names: the map's first, then the header words.
    std::optional<Field> FieldOf(std::string_view header) const;
    // The field the map alone gives the name, if it names it.
    std::optional<Field> MappedFieldOf(std::string_view name) const;

    // The names a header may have, for a message: "Show Title" (show), ...
    static std::string Known();

  private:
    std::vector<std::pair<std::string, Field>> mapped;
};

// How the columns of a file are taken: which field each header names, and whether a
// column that names none is refused (strict) or left out with a warning.
struct ColumnRules {
    ColumnNames names;
    bool strict = false;
};

// The fields' names for --columns, separated by commas ("show,label,length"), as fields;
// nothing when a name is no field's (it is in unknown).
std::optional<std::vector<Field>> ColumnsNamed(std::string_view names, std::string& unknown);
