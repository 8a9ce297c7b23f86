// tapolog list [--sort FIELD | --find FIELD=PATTERN [-i]] [--format FORMAT]: a sorted or
// searched list on standard output, as the printed listing or as items.

#include "cli/Command.h"
#include "cli/Selection.h"
#include "cli/ShellFiles.h"
#include "exchange/Formats.h"

namespace {

class ListCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        options.AddTo(command);
        command.add_option("--format", format, FormatChoices(ListUse, Format::Text))
            ->check(CLI::IsMember(FormatNames(ListUse)))
            ->option_text("FORMAT");
    }

    void Check() override { selection = options.Parse(); }

    int Run() override {
        const SelectedItems selected = Select(selection);
        WriteOutput("", FormatOf(*FormatNamed(format))
                            .write({selected.records, selected.title, LocalDateTime()})
                            .text);
        return 0;
    }

  private:
    SelectionOptions options;
    Selection selection;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeListCommand() {
    return std::make_unique<ListCommand>();
}
