/*
 * Holds the table of the shell's commands and hands it out as a read-only span. Each row ties the
 * word typed on the command line to its help line, the factory that makes the command and an
 * example call. The factories are declared here, so a declaration has to match its definition in
 * name, namespace and parameters; one that differs shows only when the program is linked. The rows
 * hold pointers to the factories, so building the table makes no command.
 */
#include "cli/Command.h"

// Each defined in the command's own file.
std::unique_ptr<ShellCommand> MakeExportCommand();
std::unique_ptr<ShellCommand> MakeImportCommand();
std::unique_ptr<ShellCommand> MakeListCommand();
std::unique_ptr<ShellCommand> MakePrintCommand();
std::unique_ptr<ShellCommand> MakeTapesCommand();
std::unique_ptr<ShellCommand> MakeDuplicatesCommand();
std::unique_ptr<ShellCommand> MakeStatsCommand();
std::unique_ptr<ShellCommand> MakeInfoCommand();
std::unique_ptr<ShellCommand> MakeTapeCommand();
std::unique_ptr<ShellCommand> MakeLendCommand();
std::unique_ptr<ShellCommand> MakeReturnCommand();
std::unique_ptr<ShellCommand> MakeLoansCommand();
std::unique_ptr<ShellCommand> MakeCounterCommand();
std::unique_ptr<ShellCommand> MakeCopiedCommand();
std::unique_ptr<ShellCommand> MakeVerifyCommand();
std::unique_ptr<ShellCommand> MakeUndoCommand();

namespace {

// The span gives the rows in this order, whatever the order of the declarations above: undo stands
// next to import, though its factory is declared last. A new command needs a row here as well as a
// factory, or ShellCommands does not offer it.
const CommandEntry Commands[] = {
    {"export", "write every item as CSV, JSON, Tellico, dat or HTML", MakeExportCommand,
     "tapolog -C ~/old-tapes export --format json tapes.json"},
    {"import", "add items: CSV, JSON, JSONL, Tellico, GCstar, CLZ or dat", MakeImportCommand,
     "tapolog import --check tapes.csv"},
    {"undo", "take back the last deletion or import; again to redo it", MakeUndoCommand,
     "tapolog undo"},
    {"list", "write a sorted or searched list: a listing, CSV, JSON", MakeListCommand,
     "tapolog list --sort starring --format csv"},
    {"print", "print a sorted or searched list as F2 prints it", MakePrintCommand,
     "tapolog print --find label=T-0"},
    {"tapes", "the tapes: minutes recorded and free, tapes with room", MakeTapesCommand,
     "tapolog tapes --room 90 --length 'LP*=240'"},
    {"duplicates", "the items recorded twice, in groups, the largest first", MakeDuplicatesCommand,
     "tapolog duplicates --by show,date"},
    {"stats", "the inventory in figures: items, tapes, time, decades", MakeStatsCommand,
     "tapolog stats --format json"},
    {"info", "where the inventory is: its file, items, size, backup", MakeInfoCommand,
     "tapolog -C ~/old-tapes info --format json"},
    {"tape", "one tape: its recordings, time free, place, loans", MakeTapeCommand,
     "tapolog tape T-12 --set kind=S-VHS --set 'location=Shelf 2, box 3'"},
    {"lend", "lend tapes to somebody, until a date or for some days", MakeLendCommand,
     "tapolog lend T-12 T-13 --to Anna --for 14"},
    {"return", "the tapes lent are back", MakeReturnCommand, "tapolog return T-12 T-13"},
    {"loans", "the tapes lent now and to whom, or those overdue", MakeLoansCommand,
     "tapolog loans --overdue"},
    {"counter", "a deck's counter profile, fitted from readings", MakeCounterCommand,
     "tapolog counter deck --revolutions 1000=151.8 1821=360"},
    {"copied", "record a digitised copy of a tape: file, size, SHA-256", MakeCopiedCommand,
     "tapolog copied T-12 /srv/tapes/T-12.mkv --deck 'Panasonic NV'"},
    {"verify", "hash the copies again: missing, changed or good", MakeVerifyCommand,
     "tapolog verify T-12"},
};

} // namespace

// The span refers to the array and copies nothing. The array is static, so the span stays valid
// while the program runs, and its length follows the rows.
std::span<const CommandEntry> ShellCommands() {
    return Commands;
}
