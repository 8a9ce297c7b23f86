// tapolog list [--sort FIELD | --find FIELD=PATTERN [-i]] [--format FORMAT]: a sorted or
// searched list on standard output, as the printed listing or as items.

#include "cli/Command.h"
#include "cli/Selection.h"
#include "cli/ShellFiles.h"
#include "exchange/ItemText.h"
#include "platform/Cp437.h"

namespace {

class ListCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        options.AddTo(command);
        command.add_option("--format", format, "text (the printed listing), csv or json")
            ->check(CLI::IsMember({"text", "csv", "json"}))
            ->option_text("FORMAT");
    }

    void Check() override { selection = options.Parse(); }

    int Run() override {
        const SelectedItems selected = Select(selection);
        std::string text;
        if (format == "text") {
            if (!selected.records.empty()) text = Cp437ToUtf8ForPrinter(ListingOf(selected));
        } else {
            text =
                ItemsText(format == "csv" ? DataFormat::Csv : DataFormat::Json, selected.records);
        }
        WriteOutput("", text);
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
