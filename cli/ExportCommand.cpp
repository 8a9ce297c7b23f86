// tapolog export [--format FORMAT] [options] [FILE]: every item, in record order, to a
// file or to standard output.

#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "cli/TapeLengthOptions.h"
#include "cli/Wording.h"
#include "exchange/Formats.h"
#include "platform/SafeText.h"
#include "store/InventoryFile.h"
#include "store/UniqueFd.h"

#include <filesystem>
#include <stdexcept>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// What the entry at the path is, where its links lead (stat(2) through the file layer).
bool Examined(FileSystem& files, const std::string& path, struct stat& info) {
    UniqueFd fd(files, files.OpenAt(AT_FDCWD, path.c_str(), O_PATH | O_CLOEXEC, 0));
    return fd.IsOpen() && files.FStat(fd.Get(), &info) == 0;
}

// Output that is made and dropped: a pass that only looks for the problems.
class Dropped final : public TextSink {
  public:
    void Spill() override { text.clear(); }
};

// The file is named as the data file is in any case (TAPOLOG.DAT) and is in the working
// directory, where start-up would take it for the inventory.
bool NamesADataFileHere(FileSystem& files, const std::string& file) {
    const std::filesystem::path path = file;
    if (strcasecmp(path.filename().c_str(), DefaultDataFileName) != 0) return false;
    struct stat here, there;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return Examined(files, ".", here) && Examined(files, folder.string(), there) &&
           here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

bool NamedWith(const std::string& file, const char* extension) {
    const std::size_t length = std::strlen(extension);
    return file.size() > length && strcasecmp(file.c_str() + file.size() - length, extension) == 0;
}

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
        CheckEncodingName(encoding);
        if (dialect.byteOrderMark && !encoding.empty() &&
            !TextEncoder(encoding).Text("\xEF\xBB\xBF"))
            throw UsageError("--bom: " + encoding + " has no byte-order mark");
        // The catalogue page's tapes have the lengths TAPOLOG_TAPE_LENGTH gives them.
        const bool page = format.empty() ? !IsStandardStream(file) &&
                                               FormatOfName(file, ExportUse) == Format::Html
                                         : format == "html";
        if (page) tapeLengths = TapeLengthOptions().Parse();
    }

    int Run() override {
        const bool standard = IsStandardStream(file);
        const Format chosen =
            !format.empty()
                ? *FormatNamed(format)
                : (standard ? std::nullopt : FormatOfName(file, ExportUse)).value_or(Format::Csv);
        if (chosen != Format::Csv &&
            (!delimiter.empty() || !encoding.empty() || dialect.byteOrderMark || transliterate ||
             dialect.escapeFormulas))
            throw CommandFailure(
                "--bom, --delimiter, --encoding, --escape-formulas and --transliterate are for "
                "CSV; " +
                std::string(FormatOf(chosen).title) + " is written in UTF-8 as it is");
        FileSystem& files = SystemFileSystem();
        LockedDirectory directory;
        InventoryFile inventory(files, directory.Descriptor());
        if (!standard && NamesADataFileHere(files, file))
            throw CommandFailure(file + " is the data file's name here; export to another file");
        if (inventory.OpenForReading()) {
            // Writing the text over the data file would leave no inventory to import it into.
            struct stat data, target;
            if (!standard && files.FStat(inventory.Descriptor(), &data) == 0 &&
                Examined(files, file, target) && data.st_dev == target.st_dev &&
                data.st_ino == target.st_ino)
                throw CommandFailure(file + " is the inventory itself; export to another file");
        }
        const FileRecords records(inventory);
        const TextEncoder encoder(encoding, transliterate);
        ItemsToWrite items{records, "", DateTime{}};
        items.dialect = dialect;
        items.encoder = &encoder;
        items.bareXml = standard || NamedWith(file, ".xml");
        items.tapeLengths = tapeLengths;
        const FormatRow& row = FormatOf(chosen);
        // Nothing is exported when a character cannot be written in the encoding chosen: a
        // first pass finds every such one before the output is begun.
        WrittenItems written;
        if (!encoding.empty()) {
            Dropped dropped;
            written = row.write(items, dropped);
        }
        if (written.problemCount == 0) {
            OutputFile out(files, file);
            written = row.write(items, out);
            if (written.problemCount == 0) out.Finish();
        }
        for (const std::string& problem : written.problems) PrintErrorLine(problem);
        if (written.problemCount > 0) {
            const int more = written.problemCount - static_cast<int>(written.problems.size());
            PrintErrorLine((more > 0 ? "... and " + std::to_string(more) + " more; " : "") +
                           std::string("nothing was exported"));
            return 1;
        }
        replaced = written.replaced;
        const std::string dataFile = inventory.DataFileName;
        const std::size_t count = records.Count();
        inventory.Close();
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
    std::string format, file, delimiter, encoding;
    CsvDialect dialect;
    bool transliterate = false, quiet = false;
    int replaced = 0;
    TapeLengths tapeLengths;
};

} // namespace

std::unique_ptr<ShellCommand> MakeExportCommand() {
    return std::make_unique<ExportCommand>();
}
