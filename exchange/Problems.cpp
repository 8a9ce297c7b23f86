#include "exchange/Problems.h"

#include "exchange/Columns.h"

#include <cstdio>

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
