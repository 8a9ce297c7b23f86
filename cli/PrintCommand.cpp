// tapolog print [--sort FIELD] [--find FIELD=PATTERN ...]: a sorted or searched list printed
// as the list view's F2 prints it, on the default printer; the job's id, or the printing
// system's reason why there is none, on standard error.

#include "cli/Command.h"
#include "cli/Selection.h"
#include "platform/SafeText.h"
#include "platform/Version.h"
#include "platform/cups/CupsPrinter.h"

namespace {

class PrintCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override { options.AddTo(command, choices); }

    void Check() override { selection = options.Parse(); }

    int Run() override {
        const SelectedItems selected(selection);
        if (selected.Records().Empty()) throw CommandFailure("nothing to print: the list is empty");
        const std::string listing = ListingOf(selected);
        CupsPrinter printer;
        const std::string title = std::string(TapologName) + ": " + selected.Title();
        const bool opened = printer.Open(title.c_str());
        bool printed = opened;
        for (std::size_t i = 0; printed && i < listing.size(); ++i)
            printed = printer.Send(static_cast<std::uint8_t>(listing[i]));
        if (!printer.Close()) printed = false;
        if (!printed)
            throw CommandFailure(std::string("the listing was not printed") +
                                 (opened ? " whole: " : ": ") +
                                 (printer.Problem().empty() ? std::string("the printer failed")
                                                            : printer.Problem()));
        // Where it went, for lpq, lpstat or cancel.
        const std::size_t count = selected.Records().Count();
        PrintErrorLine("sent " + std::to_string(count) + (count == 1 ? " item" : " items") +
                       " to printer '" + printer.PrinterName() + "' as job " +
                       std::to_string(printer.JobId()));
        return 0;
    }

  private:
    SelectionOptions options;
    Selection selection;
};

} // namespace

std::unique_ptr<ShellCommand> MakePrintCommand() {
    return std::make_unique<PrintCommand>();
}
