// tapolog list [--sort FIELD] [--find FIELD=PATTERN ... [-i] [--ignore-accents]]
// [--format FORMAT] [--columns FIELD,...]: a sorted or searched list on standard output, as
// the printed listing, as a table or as items.

#include "cli/Command.h"
#include "cli/Selection.h"
#include "cli/ShellFiles.h"
#include "cli/Wording.h"
#include "exchange/Columns.h"
#include "exchange/Formats.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Every field's shell name, in record order.
std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    for (const FieldRow& row : FieldTable) names.push_back(row.shellName);
    return names;
}

// Check turns the option texts into selection and columns, and Run uses both as they stand, so Run
// must follow a Check that did not throw. The parser has by then checked --format and --sort
// against their lists.
class ListCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        options.AddTo(command, choices);
        choices
            .Allow(command.add_option("--format", format,
                                      WrappedAt(FormatChoices(ListUse, Format::Text), HelpWidth)),
                   FormatNames(ListUse))
            ->option_text("FORMAT");
        command
            .add_option("--columns", columnNames,
                        WrappedAt("only these fields, in this order, for " +
                                      JoinedWith(FormatNames(ColumnsUse), "and") + ": " +
                                      JoinedWith(FieldNames(), "and"),
                                  HelpWidth))
            ->option_text("FIELD,...");
        command.add_flag("--escape-formulas", escapeFormulas,
                         "for csv: begin with ' a cell a spreadsheet would\n"
                         "run: one beginning with =, +, -, @, a tab or a CR");
    }

    void Check() override {
        selection = options.Parse();
        // The default format is text, so --escape-formulas without --format csv is a usage error
        // too, not a flag passed over in silence.
        if (escapeFormulas && format != "csv")
            throw UsageError("--escape-formulas is for --format csv, not " + format);
        // Without --columns the vector stays empty and the format need not be one that takes
        // columns.
        if (columnNames.empty()) return;
        const std::vector<std::string> takers = FormatNames(ColumnsUse);
        if (std::find(takers.begin(), takers.end(), format) == takers.end())
            throw UsageError("--columns is for --format " + JoinedWith(takers, "or") + ", not " +
                             format);
        std::string unknown;
        // unknown is read only when no columns come back; it then names the field that was not
        // recognised.
        const auto named = ColumnsNamed(columnNames, unknown);
        if (!named)
            throw UsageError("--columns: '" + unknown + "' is no field; the fields are " +
                             JoinedWith(FieldNames(), "and"));
        columns = *named;
    }

    int Run() override {
        // Keeps the inventory open until Run returns: a search reads its records from the file
        // while the format writes them.
        const SelectedItems selected(selection);
        // A search that finds nothing prints nothing and says so by its status, as grep.
        if (!selection.finds.empty() && selected.Records().Empty()) return 1;
        ItemsToWrite items{selected.Records(), selected.Title(), LocalDateTime()};
        items.columns = columns;
        items.dialect.escapeFormulas = escapeFormulas;
        items.width = OutputWidth();
        OutputFile out(SystemFileSystem(), "");
        // The name is looked up without a test because the parser lets through only
        // FormatNames(ListUse), and the default is one known here as Format::Text.
        FormatOf(*FormatNamed(format)).write(items, out);
        out.Finish();
        return 0;
    }

  private:
    SelectionOptions options;
    Selection selection;
    // The same default is given as Format::Text to the help text of --format; the two must change
    // together.
    std::string format = "text";
    std::string columnNames;
    // In the order typed after --columns, not in record order.
    std::vector<Field> columns;
    bool escapeFormulas = false;
};

} // namespace

std::unique_ptr<ShellCommand> MakeListCommand() {
    return std::make_unique<ListCommand>();
}
