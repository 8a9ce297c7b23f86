// tapolog import [--format FORMAT] [--check] [options] FILE: the file's items appended to
// the inventory, all or none.

#include "cli/Command.h"
#include "cli/Wording.h"
#include "cli/Import.h"
#include "cli/ImportTapes.h"
#include "cli/LockedDirectory.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "exchange/Formats.h"
#include "catalogue/FieldValue.h"
#include "exchange/Encodings.h"
#include "exchange/ExportedFields.h"
#include "platform/SafeText.h"
#include "shelf/TapeFile.h"
#include "store/InventoryFile.h"

#include <algorithm>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file to import is the inventory itself (reached by its name in any case, a link, a
// hard link, or Tapolog.Bak left as a second name of it): its items are on file already,
// and taking them again would double them.
bool IsTheInventoryItself(int directory, const std::string& file, bool standard) {
    // Names are not compared but device and inode numbers, which a link, a hard link and any
    // spelling of the name share. Standard input is looked at through its descriptor, so "tapolog
    // import - < Tapolog.Dat" is caught as well.
    InventoryFile inventory(SystemFileSystem(), directory);
    // Without a data file there are no items on file to double.
    if (!inventory.OpenForReading()) return false;
    struct stat data {
    }, input{};
    // The order matters: the numbers are compared only once both looks have succeeded and filled
    // data and input. A look that fails counts as another file, and the import goes on.
    const bool same =
        SystemFileSystem().FStat(inventory.Descriptor(), &data) == 0 &&
        (standard ? ::fstat(STDIN_FILENO, &input) : ::stat(file.c_str(), &input)) == 0 &&
        data.st_dev == input.st_dev && data.st_ino == input.st_ino;
    // ImportText opens the inventory again through an InventoryFile of its own, so this one is
    // done with first.
    inventory.Close();
    return same;
}

// Define ties the command line to the members, Check turns the texts that need parsing into
// options, and Run hands options to ImportText. Check has to come before Run: the delimiter,
// encoding, column names and strictness reach the reader only through what it stores.
class ImportCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        // Run dereferences what FormatNamed gives for this text without looking, so a name that is
        // no format has to be refused here. Left empty, it makes Run choose by name and first
        // bytes.
        choices
            .Allow(command.add_option(
                       "--format", format,
                       WrappedAt(FormatChoices(ImportUse, Format::Csv) +
                                     " (another Tapolog.Dat); by default what the file's name "
                                     "and first bytes say",
                                 HelpWidth)),
                   FormatNames(ImportUse))
            ->option_text("FORMAT");
        // The flag goes two ways: ImportText returns before it writes anything, and Run leaves the
        // tape file alone.
        command.add_flag("--check", check,
                         "show each column's field, the first items as they would\n"
                         "be stored and what is wrong; write nothing");
        command
            .add_option("--delimiter", delimiter,
                        "the character between CSV fields (tab for a tab);\n"
                        "by default the one the header line shows")
            ->option_text("CHAR");
        command
            .add_option("--encoding", encoding,
                        "the text's encoding (cp1252, latin1, cp850, ...), or\n"
                        "auto for the one guessed from text that is not UTF-8;\n"
                        "by default UTF-8, or UTF-16 after its byte-order mark")
            ->option_text("NAME");
        command
            .add_option("--map", map, "the fields of other headers: 'Title=show,Minutes=length'")
            ->option_text("HEADER=FIELD,...");
        command.add_flag("--strict", strict, "refuse a column or key that names no field");
        // This flag and the next three write straight into options; Check has nothing to do for
        // them.
        command.add_flag("--transliterate", options.store.transliterate,
                         "put characters code page 437 lacks as the nearest ones");
        command.add_flag("--truncate", options.store.truncate,
                         "cut values longer than their field to its width");
        command.add_flag("--skip-duplicates", options.skipDuplicates,
                         "leave out items equal to one on file or before them");
        command.add_flag("--verbose", options.store.everyWarning,
                         "tell every warning, not the first five of each kind");
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
        command.add_option("FILE", file, "the file to read; - is standard input")
            ->required()
            ->option_text(" ");
    }

    void Check() override {
        // An empty text means the option was not given, and options.delimiter keeps its default.
        if (!delimiter.empty()) options.delimiter = DelimiterNamed(delimiter);
        // "auto" asks for a guess and names no encoding, so it skips the name check but is still
        // passed on as it stands.
        if (encoding != AutoEncoding) CheckEncodingName(encoding);
        options.encoding = encoding;
        try {
            options.columns.names = ColumnNames(map);
        } catch (const std::invalid_argument& error) {
            // Said again as a usage error with the option's name in front, since the parser's own
            // message cannot know which option the text came from.
            throw UsageError(std::string("--map: ") + error.what());
        }
        options.columns.strict = strict;
    }

    // The problems go to standard error; the status is 1 when there were any.
    int Run() override {
        // The input is read whole before the directory is locked, so a slow pipe does not keep the
        // lock from others. The bytes stay here until the end, as ImportText is given only a view
        // of them.
        const std::string bytes = ReadInput(SystemFileSystem(), file);
        const bool standard = IsStandardStream(file);
        const std::string source = standard ? "(standard input)" : file;
        Format chosen = Format::Csv;
        if (!format.empty()) {
            // A format given by the user is taken at its word: the name and first bytes are not
            // consulted, which is how the refusal below can be overruled.
            chosen = *FormatNamed(format);
        } else {
            // Standard input has no name, so an empty one is passed and only the bytes can tell.
            const ImportFormat found = ImportFormatOf(standard ? "" : file, bytes);
            // Name and contents disagree. Rather than pick one, the command stops before it has
            // locked or opened anything and names the --format for either reading.
            if (found.contrary) {
                const FormatRow& seen = FormatOf(*found.contrary);
                const FormatRow& named = FormatOf(found.format);
                PrintErrorLine(source + ": the name says " + named.title +
                               " but the first bytes are " + seen.title + "; --format " +
                               seen.name + " reads it so, --format " + named.name +
                               " as its name says");
                return 1;
            }
            chosen = found.format;
        }
        // Lives to the end of Run, so the one lock covers the look for the inventory itself, the
        // append and the tape file; both ImportText and ShelveTapeFacts count on their caller
        // holding it.
        LockedDirectory directory;
        if (IsTheInventoryItself(directory.Descriptor(), file, standard))
            throw CommandFailure(
                (standard ? std::string("standard input") : AsTried(underDirectory, file)) +
                " is the inventory itself; import another file");
        const ImportedItems items = ImportText(directory.Descriptor(), SystemFileSystem(), chosen,
                                               bytes, source, check, options);
        PrintWarnings(items.warnings);
        for (const std::string& problem : items.problems) PrintErrorLine(problem);
        // Shown even when there are problems. ImportText has emptied the records then, so the
        // preview comes down to the columns, which may explain what went wrong.
        if (check) WriteOutput("", Preview(items));
        // Asked before Ok(), because a read-only data file can leave a result without problems
        // whose records were never written; the summary would call them imported.
        if (items.readOnly) {
            PrintErrorLine(items.dataFileName + " is read-only: nothing was imported");
            return 1;
        }
        if (items.Ok()) {
            // The items are in: what the file tells of their tapes goes to the tape file, and
            // nothing of that can make the import a failure.
            ShelvedTapes shelved;
            // With --check no item went in, so nothing may be kept of their tapes either; shelved
            // stays empty and the summary ends without the clause on tapes.
            if (!check)
                shelved = ShelveTapeFacts(SystemFileSystem(), directory.Descriptor(),
                                          items.tapeFacts, source);
            PrintWarnings(shelved.warnings);
            // Only the summary is silenced by -q; warnings and problems are printed all the same.
            if (!quiet)
                PrintErrorLine(Summary(items, standard) +
                               (shelved.tapes == 0
                                    ? std::string()
                                    : "; " + Thousands(shelved.tapes) +
                                          (shelved.tapes == 1 ? " tape's" : " tapes'") +
                                          " kind, place or loan kept in " + TapeFileName));
            // Comes last because raising the signal may end the process: by now the tapes are
            // shelved and the summary is out. If the process survives it, the status is 128 plus
            // the signal, 130 for SIGINT (2).
            return items.stopSignal != 0 ? HonourStopSignal(items.stopSignal) : 0;
        }
        // problemCount counts every problem, while problems holds the texts that were kept. With
        // 12 counted and 5 kept, the line says "... and 7 more problems".
        const int unreported = items.problemCount - static_cast<int>(items.problems.size());
        PrintErrorLine(unreported > 0 ? "... and " + std::to_string(unreported) +
                                            " more problems; nothing was imported"
                                      : std::string("nothing was imported"));
        return 1;
    }

  private:
    // "imported 120 items from tapes.csv into /home/ann/tapes/Tapolog.Dat: 4,321 of 9,999;
    // 3 duplicates skipped; 2 characters transliterated; 4 line breaks and tabs put as blanks;
    // 12 lengths written as hours and minutes were stored as minutes"; with --check "would
    // import ...", the count on file as it would be.
    std::string Summary(const ReadItemsResult& items, bool standard) const {
        const long count = static_cast<long>(items.records.size());
        // After a write inventoryCount already includes the new items; with --check it is still
        // the count before. With 4,201 on file and 120 read, a check adds 4,201 + 120 and an
        // import prints its 4,321 as it is, so both say 4,321.
        std::string line =
            (check ? "would import " : "imported ") + ItemCount(count) + " from " +
            (standard ? std::string("standard input") : AsTried(underDirectory, file)) + " into " +
            DataFilePath(items.dataFileName) + ": " +
            Thousands(items.inventoryCount + (check ? count : 0)) + " of " +
            Thousands(MaxItemCount);
        // This clause and the next exclude each other: duplicates are either among the items
        // counted above or were left out of them.
        if (check && items.duplicates > 0 && !items.duplicatesSkipped)
            line += "; " + Thousands(items.duplicates) + " of them " +
                    (items.duplicates == 1 ? "a duplicate" : "duplicates");
        if (items.duplicatesSkipped)
            line += "; " + Thousands(items.duplicates) +
                    (items.duplicates == 1 ? " duplicate" : " duplicates") + " skipped";
        if (items.replaced > 0)
            line += "; " + Thousands(items.replaced) +
                    (items.replaced == 1 ? " character" : " characters") + " transliterated";
        if (items.blanked > 0)
            line += "; " + Thousands(items.blanked) +
                    (items.blanked == 1 ? " line break or tab put as a blank"
                                        : " line breaks and tabs put as blanks");
        if (items.lengths > 0)
            line += "; " + Thousands(items.lengths) +
                    (items.lengths == 1 ? " length written as hours and minutes was"
                                        : " lengths written as hours and minutes were") +
                    " stored as minutes";
        return line;
    }

    // What --check shows on standard output: the field each column is taken into, then the
    // first items as they would be stored, every field as the list view shows it.
    static std::string Preview(const ReadItemsResult& items) {
        std::string text;
        if (!items.columns.empty()) text += "columns:\n";
        for (const auto& [name, field] : items.columns) {
            // A column whose header is blank has no name to show and is passed over.
            if (TrimmedText(name).empty()) continue;
            // Names and values come from the imported file, so control characters are escaped
            // before they can reach the terminal.
            text +=
                "  " + EscapeControls(name) + " -> " +
                (field ? FieldTable[static_cast<std::size_t>(*field)].shellName : "(left out)") +
                "\n";
        }
        const std::size_t shown = std::min<std::size_t>(items.records.size(), PreviewItems);
        // The longest field name sets the column where values begin, two blanks after it. If the
        // longest has 8 letters, a name of 5 is followed by 8 + 2 - 5 = 5 blanks.
        std::size_t width = 0;
        for (const std::string& name : FieldNames()) width = std::max(width, name.size());
        for (std::size_t i = 0; i < shown; ++i) {
            text += "item " + std::to_string(i + 1) + " of " +
                    Thousands(static_cast<long>(items.records.size())) + ":\n";
            for (int f = 0; f < FieldCount; ++f)
                text += "  " + FieldName(Field(f)) +
                        std::string(width + 2 - FieldName(Field(f)).size(), ' ') +
                        EscapeControls(ListedValue(items.records[i], Field(f))) + "\n";
        }
        return text;
    }
    static constexpr std::size_t PreviewItems = 3;

    // As typed on the command line; for the optional ones empty means not given.
    std::string format, file, delimiter, encoding, map;
    bool check = false, strict = false;
    // Filled partly by the flags and partly by Check.
    ImportOptions options;
};

} // namespace

std::unique_ptr<ShellCommand> MakeImportCommand() {
    return std::make_unique<ImportCommand>();
}
