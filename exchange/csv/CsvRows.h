#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas, rows ended by
// CR LF (LF alone is taken too), a field with a comma, a quote or a line break quoted
// with double quotes and its quotes doubled. The delimiter may be another character, as
// spreadsheets write a semicolon or a tab.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One row, quoted where it must be (and where a blank begins or ends a field, so that
// no reader trims it), ended with CR LF.
std::string CsvRow(const std::vector<std::string>& fields, char delimiter = ',');

// Appends one field as CsvRow writes it, without a delimiter.
void AppendCsvField(std::string& row, std::string_view field, char delimiter = ',');

struct CsvRecord {
    int line = 0; // the line the row begins on, from 1
    std::vector<std::string> fields;
};

struct CsvError {
    int line = 0;
    std::string message;
};

// Splits the text into rows; empty lines are skipped, a byte order mark at the start is
// dropped. On malformed text (a quote inside an unquoted field, text after a closing
// quote, a quoted field never closed, a carriage return without its line feed) gives
// false and where and why in error.
bool ReadCsv(std::string_view text, std::vector<CsvRecord>& rows, CsvError& error,
             char delimiter = ',');

// As ReadCsv, each row handed to take as soon as it is read (and the rows read before a
// malformed one taken), so that a file's rows never need to be kept all at once.
bool ReadCsvRows(std::string_view text, CsvError& error, char delimiter,
                 const std::function<void(CsvRecord& row)>& take);
