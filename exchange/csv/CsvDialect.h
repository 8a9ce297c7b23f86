#pragma once
// The delimiter of a file of delimited text, as spreadsheets write it: a comma, a
// semicolon (where the comma is the decimal sign) or a tab ("Unicode text").

#include <string_view>

// The delimiter that separates the most cells of the header line (its first line, quoted
// cells left aside); a header of one cell is taken as comma-separated.
char SniffDelimiter(std::string_view text);

// CSV as older spreadsheet programs read it: the delimiter, the encoding, and a byte-order
// mark before it all; for a file that goes to a spreadsheet, a cell that it would run as a
// formula (one beginning with FormulaStarts) begun with a ' instead, which the spreadsheet
// shows as text and does not keep (the file then no longer comes back byte for byte).
struct CsvDialect {
    char delimiter = ',';
    bool byteOrderMark = false;
    bool escapeFormulas = false;
};

// The characters a spreadsheet takes a cell beginning with for a formula.
inline constexpr std::string_view FormulaStarts = "=+-@\t\r";

// The text begins with one of FormulaStarts.
bool BeginsAFormula(std::string_view text);
