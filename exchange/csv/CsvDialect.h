#pragma once
// The delimiter of a file of delimited text, as spreadsheets write it: a comma, a
// semicolon (where the comma is the decimal sign) or a tab ("Unicode text").

#include <string_view>

// The delimiter that separates the most cells of the header line (its first line, quoted
// cells left aside); a header of one cell is taken as comma-separated.
char SniffDelimiter(std::string_view text);

// CSV as older spreadsheet programs read it: the delimiter, the encoding, and a byte-order
// mark before it all.
struct CsvDialect {
    char delimiter = ',';
    bool byteOrderMark = false;
};
