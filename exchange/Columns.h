#pragma once
// The columns of a file from outside and the fields they hold: a header names a field by
// its label ("Show Title") or its shell name ("show"), in any case, blanks around it
// ignored; a map names the headers of other programs ("Title=show,Actors=starring").

#include "store/InventoryRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ColumnNames {
  public:
    // The map as --map gives it: HEADER=FIELD pairs separated by commas, FIELD a label or
    // a shell name. Throws std::invalid_argument naming what is wrong.
    explicit ColumnNames(std::string_view map);
    ColumnNames() = default;

    // The field the header names: the map's first, then the labels and shell names.
    std::optional<Field> FieldOf(std::string_view header) const;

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
