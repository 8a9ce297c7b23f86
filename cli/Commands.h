#pragma once
// The shell's subcommands, each on the data file of the working directory under the
// directory's lock: export, import, list and print.

#include "browse/SortedList.h"
#include "cli/ItemText.h"
#include "platform/Errors.h"

#include <optional>
#include <string>

// A subcommand that cannot do its work: one line on standard error, exit status 1.
class CommandFailure : public Failure {
  public:
    using Failure::Failure;
};

// Which items a list or a listing holds: all sorted by a field (by the show title when
// nothing is chosen), or those whose field contains the pattern, in record order.
struct Selection {
    std::optional<ListField> sortBy;
    std::optional<ListField> findIn;
    std::string pattern; // code page 437 bytes
    bool ignoreCase = false;
};

enum class ListFormat { Text, Csv, Json };

// "-" or an empty name stands for standard output or standard input.
void ExportItems(DataFormat format, const std::string& file);
// Appends the file's items, all or none; with check, only reports. The problems go to
// standard error; returns false when there were any.
bool ImportItems(DataFormat format, const std::string& file, bool check);
void ListItems(const Selection& selection, ListFormat format);
void PrintItems(const Selection& selection);
