// tapolog import [--format FORMAT] [--check] FILE: the file's items appended to the
// inventory, all or none.

#include "cli/Command.h"
#include "cli/Import.h"
#include "cli/LockedDirectory.h"
#include "cli/ShellFiles.h"
#include "platform/SafeText.h"

namespace {

class ImportCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("--format", format, FormatChoices(ImportUse, Format::Csv))
            ->check(CLI::IsMember(FormatNames(ImportUse)))
            ->option_text("FORMAT");
        command.add_flag("--check", check, "only report what is wrong; write nothing");
        command.add_option("FILE", file, "the file to read; - is standard input")
            ->required()
            ->option_text(" ");
    }

    // The problems go to standard error; the status is 1 when there were any.
    int Run() override {
        const std::string text = ReadInput(file);
        const std::string source = IsStandardStream(file) ? "(standard input)" : file;
        LockedDirectory directory;
        const ReadItemsResult items = ImportText(directory.Descriptor(), SystemFileSystem(),
                                                 *FormatNamed(format), text, source, check);
        for (const std::string& problem : items.problems) PrintErrorLine(problem);
        PrintWarnings(items.warnings);
        if (items.Ok()) return 0;
        const int unreported = items.problemCount - static_cast<int>(items.problems.size());
        PrintErrorLine(unreported > 0 ? "... and " + std::to_string(unreported) +
                                            " more problems; nothing was imported"
                                      : std::string("nothing was imported"));
        return 1;
    }

  private:
    std::string format = "csv", file;
    bool check = false;
};

} // namespace

std::unique_ptr<ShellCommand> MakeImportCommand() {
    return std::make_unique<ImportCommand>();
}
