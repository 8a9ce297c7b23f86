// tapolog export [--format FORMAT] [options] [FILE]: every item, in record order, to a
// file or to standard output.

#include "cli/Export.h"

#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "cli/TapeLengthOptions.h"
#include "cli/Wording.h"
#include "exchange/Formats.h"
#include "platform/SafeText.h"
#include "store/InventoryFile.h"

namespace {

// Define binds the options to the members, Check tests them one by one and completes dialect and
// page, and Run picks the format, refuses options that do not belong to it and passes the rest to
// ExportInventory. Run relies on both earlier steps.
class ExportCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        choices
            .Allow(command.add_option(
                       "--format", format,
                       WrappedAt(FormatChoices(ExportUse, Format::Csv) + ";", HelpWidth) +
                           "\nby default what the file's name says, else csv;\n"
                           "tellico is a .tc file, its XML to standard output\n"
                           "or .xml; html is the catalogue as a web page"),
                   FormatNames(ExportUse))
            ->option_text("FORMAT");
        command.add_flag("--bom", dialect.byteOrderMark,
                         "begin CSV with a byte-order mark, for spreadsheets");
        command.add_option("--delimiter", delimiter, "the character between CSV fields (tab)")
            ->option_text("CHAR");
        command
            .add_option("--encoding", encoding,
                        "write CSV in this encoding (cp1252, ...), not UTF-8")
            ->option_text("NAME");
        command.add_flag("--transliterate", transliterate,
                         "write characters the encoding lacks as the nearest ones");
        command.add_flag("--escape-formulas", dialect.escapeFormulas,
                         "begin with ' a CSV cell a spreadsheet would run:\n"
                         "one beginning with =, +, -, @, a tab or a CR");
        titleOption =
            command.add_option("--title", page.title, "the catalogue page's heading and title");
        titleOption->option_text("TEXT");
        command
            .add_option("--url", page.address,
                        "the catalogue page's own http(s) address, for a\n"
                        "QR code on it and on its print")
            ->option_text("URL");
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
        command.add_option("FILE", file, "the file to write; - is standard output")
            ->option_text(" ");
    }

    void Check() override {
        // Tab-separated values are what a .tsv file's name says.
        if (!delimiter.empty())
            dialect.delimiter = DelimiterNamed(delimiter);
        else if (NamedWith(file, ".tsv"))
            dialect.delimiter = '\t';
        // The name is checked before an encoder is built from it just below.
        CheckEncodingName(encoding);
        // The three bytes are the byte-order mark in UTF-8. Encoding them shows whether the chosen
        // encoding has that character: cp1252 has not, so --bom with it is refused. Without
        // --encoding the output is UTF-8 and needs no test.
        if (dialect.byteOrderMark && !encoding.empty() &&
            !TextEncoder(encoding).Text("\xEF\xBB\xBF"))
            throw UsageError("--bom: " + encoding + " has no byte-order mark");
        // The catalogue page's tapes have the lengths TAPOLOG_TAPE_LENGTH gives them.
        const bool isPage = format.empty() ? !IsStandardStream(file) &&
                                                 FormatOfName(file, ExportUse) == Format::Html
                                           : format == "html";
        // isPage has to agree with the choice of format in Run: --format decides if given, else
        // the file's name, and standard output has no name to go by. Otherwise a page could be
        // written without these lengths.
        if (isPage) page.lengths = TapeLengthOptions().Parse();
        if (const auto problem = PageTitleProblem(page.title))
            throw UsageError("--title: " + *problem);
        if (!page.address.empty())
            if (const auto problem = PageAddressProblem(page.address))
                throw UsageError("--url: " + *problem);
    }

    int Run() override {
        const bool standard = IsStandardStream(file);
        // --format json with out.csv writes JSON. Without --format, standard output or a name that
        // tells no format falls back to CSV. FormatNamed's result is used without a test because
        // Define limits --format to the names of the export formats.
        const Format chosen =
            !format.empty()
                ? *FormatNamed(format)
                : (standard ? std::nullopt : FormatOfName(file, ExportUse)).value_or(Format::Csv);
        // The test looks at the delimiter as typed, not at dialect.delimiter, which Check also
        // sets for a .tsv name. So --format json with list.tsv is not refused for a delimiter
        // nobody asked for.
        if (chosen != Format::Csv &&
            (!delimiter.empty() || !encoding.empty() || dialect.byteOrderMark || transliterate ||
             dialect.escapeFormulas))
            throw CommandFailure(
                "--bom, --delimiter, --encoding, --escape-formulas and --transliterate are for "
                "CSV; " +
                std::string(FormatOf(chosen).title) + " is written in UTF-8 as it is");
        // Counting the uses of --title notices the option even when its text is empty, which a
        // look at page.title could not tell from its absence.
        if (chosen != Format::Html && (titleOption->count() > 0 || !page.address.empty()))
            throw CommandFailure("--title and --url are for the catalogue page (html); " +
                                 std::string(FormatOf(chosen).title) + " has neither");
        ExportRequest request;
        request.format = chosen;
        request.file = file;
        request.dialect = dialect;
        request.encoding = encoding;
        request.transliterate = transliterate;
        // By now page also holds the tape lengths that Check put there for an html export.
        request.page = page;
        request.shownDirectory = underDirectory;
        // Kept in a variable so that it outlives the call below, which works with its descriptor.
        const WorkingDirectory directory;
        const ExportedItems exported =
            ExportInventory(SystemFileSystem(), directory.Descriptor(), request);
        const WrittenItems& written = exported.written;
        for (const std::string& problem : written.problems) PrintErrorLine(problem);
        if (written.problemCount > 0) {
            // problems may list fewer than problemCount. With 25 found and 20 listed, the last
            // line reads "... and 5 more; nothing was exported"; with all listed, only its second
            // half is printed.
            const int more = written.problemCount - static_cast<int>(written.problems.size());
            PrintErrorLine((more > 0 ? "... and " + std::to_string(more) + " more; " : "") +
                           std::string("nothing was exported"));
            return 1;
        }
        const int replaced = written.replaced;
        const std::string& dataFile = exported.dataFile;
        const std::size_t count = exported.count;
        // The summary goes to standard error, so it does not mix with an export written to
        // standard output. --quiet silences this line but not the problems above.
        if (!quiet)
            PrintErrorLine(
                "exported " + ItemCount(static_cast<long>(count)) + " from " +
                DataFilePath(dataFile) + " to " +
                (standard ? std::string("standard output") : AsTried(underDirectory, file)) + ": " +
                Thousands(static_cast<long>(count)) + " of " + Thousands(MaxItemCount) +
                (replaced > 0
                     ? "; " + Thousands(replaced) + (replaced == 1 ? " character" : " characters") +
                           " transliterated"
                     : std::string()));
        return 0;
    }

  private:
    // delimiter keeps what was typed, empty when the option was not given; the character in use is
    // in dialect.
    std::string format, file, delimiter, encoding;
    CsvDialect dialect;
    bool transliterate = false;
    CataloguePage page;
    // Set by Define and owned by the CLI11 command, so it is not deleted here. Run dereferences
    // it, so Define must have run.
    CLI::Option* titleOption = nullptr;
};

} // namespace

std::unique_ptr<ShellCommand> MakeExportCommand() {
    return std::make_unique<ExportCommand>();
}
