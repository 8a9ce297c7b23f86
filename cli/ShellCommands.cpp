#include "cli/Command.h"

// Each defined in the command's own file.
std::unique_ptr<ShellCommand> MakeExportCommand();
std::unique_ptr<ShellCommand> MakeImportCommand();
std::unique_ptr<ShellCommand> MakeListCommand();
std::unique_ptr<ShellCommand> MakePrintCommand();

namespace {

const CommandEntry Commands[] = {
    {"export", "write every item as CSV or JSON", MakeExportCommand},
    {"import", "add the items of a CSV or JSON file, all or none", MakeImportCommand},
    {"list", "write a sorted or searched list: a listing, CSV, JSON", MakeListCommand},
    {"print", "print a sorted or searched list as F2 prints it", MakePrintCommand},
};

} // namespace

std::span<const CommandEntry> ShellCommands() {
    return Commands;
}
