// tapolog duplicates [--by FIELDS] [--format FORMAT]: the groups of items equal on the
// fields, without regard to case, accents or runs of blanks, the largest groups first.
// Exit status 1 when there are none, as grep has it.

#include "catalogue/DuplicateGroups.h"
#include "catalogue/FieldValue.h"
#include "cli/Command.h"
#include "exchange/JsonArrayOutput.h"
#include "cli/ShellFiles.h"
#include "cli/WholeInventory.h"
#include "exchange/csv/CsvRows.h"
#include "exchange/ExportedFields.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// The field's text as the reports show it. The text report tests the result for empty to write
// (blank), (no label) or (none) in its place.
std::string Value(const InventoryRecord& record, Field field) {
    return ExportedValue(Trimmed(FieldView(record, field)));
}

// The shell's names of the fields, "show, episode, ...", a line break before a name that
// would go past the width of a line of --help.
std::string ShellFieldList(std::size_t width = 1000) {
    std::string names;
    std::size_t line = 0;
    for (const FieldRow& row : FieldTable) {
        const std::string name = row.shellName;
        if (!names.empty()) {
            names += ',';
            ++line;
            // line already counts the comma just added. The first 1 is the blank before the name
            // and the second leaves room for a comma after it. At width 54 with line at 45, a name
            // of 7 characters still fits (45 + 1 + 7 + 1 = 54), and one of 8 starts a new line.
            if (line + 1 + name.size() + 1 > width) {
                names += '\n';
                line = 0;
            } else {
                names += ' ';
                ++line;
            }
        }
        names += name;
        line += name.size();
    }
    return names;
}

// Check turns the --by text into fields, and Run groups the records by them, so Check must come
// first. The default text goes through the same parsing as a typed one.
class DuplicatesCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command
            .add_option("--by", by,
                        "the fields to compare, separated by commas (show,episode\n"
                        "unless told) of\n" +
                            ShellFieldList(54))
            ->option_text("FIELDS");
        AddReportFormat(command, format, {"text", "csv", "json"});
    }

    void Check() override {
        // The loop below only appends, so the list starts empty each time.
        fields.clear();
        std::string_view rest = by;
        for (;;) {
            const std::size_t comma = rest.find(',');
            // Without a further comma, substr takes all that is left. "show,episode" gives "show"
            // with the comma at 4, then "episode" with none.
            const std::string name(rest.substr(0, comma));
            const std::optional<Field> field = FieldOfShellName(name);
            if (!field)
                throw UsageError("--by: '" + name + "' is not a field; the fields are " +
                                 ShellFieldList());
            // A field named twice is kept once, at its first place. This order is also the order
            // of the columns and of the heading of a text group.
            if (std::find(fields.begin(), fields.end(), *field) == fields.end())
                fields.push_back(*field);
            // This has to come before remove_prefix: npos + 1 wraps to 0, so nothing would be
            // removed and the last name would be read forever.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }

    int Run() override {
        const WholeInventory inventory;
        const FileRecords& records = inventory.Records();
        const std::vector<DuplicateGroup> groups = FindDuplicates(records, fields);
        // Item numbers start at 1 and record positions at 0, so item 1 is At(0).
        const auto record = [&](std::int32_t item) {
            return records.At(static_cast<std::size_t>(item - 1));
        };
        OutputFile out(SystemFileSystem(), "");
        // A reference to the buffer of out, not a copy: what is appended here is what Spill and
        // Finish work on, and the JSON list writes through the same out.
        std::string& text = out.text;
        // Each item with the fields compared, then where it is on the shelf.
        std::vector<Field> columns = fields;
        // A place field that is already compared is not added again, which would repeat a CSV
        // column. With the default fields the columns are show, episode, tape label and tape
        // counter.
        for (const Field field : {Field::TapeLabel, Field::TapeCounter})
            if (std::find(columns.begin(), columns.end(), field) == columns.end())
                columns.push_back(field);
        if (format == "csv") {
            std::vector<std::string> header = {"Group", "Item"};
            for (const Field field : columns) header.push_back(FieldName(field));
            text += CsvRow(header);
            for (std::size_t g = 0; g < groups.size(); ++g)
                for (const std::int32_t item : groups[g].items) {
                    // Groups are numbered from 1. Rows of one group share the number, which is
                    // what ties them together in the flat CSV.
                    std::vector<std::string> row = {std::to_string(g + 1), std::to_string(item)};
                    const InventoryRecord itemRecord = record(item);
                    for (const Field field : columns) row.push_back(Value(itemRecord, field));
                    text += CsvRow(row);
                    out.Spill();
                }
        } else if (format == "json") {
            JsonArrayOutput list(out, 0);
            for (const DuplicateGroup& group : groups) {
                nlohmann::ordered_json items = nlohmann::ordered_json::array();
                for (const std::int32_t item : group.items) {
                    // An ordered_json keeps keys as they were inserted, so "item" stays first and
                    // the columns follow in their order; a plain json object would sort them by
                    // name.
                    nlohmann::ordered_json entry;
                    entry["item"] = item;
                    const InventoryRecord itemRecord = record(item);
                    for (const Field field : columns)
                        entry[FieldName(field)] = Value(itemRecord, field);
                    items.push_back(std::move(entry));
                }
                list.Add({{"count", group.items.size()}, {"items", std::move(items)}});
            }
            list.End();
            text += "\n";
        } else {
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const DuplicateGroup& group = groups[g];
                if (g > 0) text += '\n';
                std::string names;
                // The first item's spelling stands for the whole group, as the others may differ
                // from it in case or accents. This relies on a group having at least one item.
                const InventoryRecord first = record(group.items.front());
                for (const Field field : fields) {
                    const std::string value = Value(first, field);
                    // Writing "(blank)" for an empty value also keeps names from staying empty
                    // after the first field, so the separator is not lost: an empty show and
                    // episode 3 give "(blank) / 3".
                    names += (names.empty() ? "" : " / ") + (value.empty() ? "(blank)" : value);
                }
                text += names + ": " + std::to_string(group.items.size()) + " items\n";
                for (const std::int32_t item : group.items) {
                    const InventoryRecord itemRecord = record(item);
                    const std::string label = Value(itemRecord, Field::TapeLabel);
                    const std::string counter = Value(itemRecord, Field::TapeCounter);
                    text += "  item " + std::to_string(item) + ", tape " +
                            (label.empty() ? "(no label)" : label) + ", counter " +
                            (counter.empty() ? "(none)" : counter) + "\n";
                }
                out.Spill();
            }
        }
        // The output is finished even when there are no groups, so CSV still has its header row.
        // The message below goes to standard error and stays out of the report.
        out.Finish();
        if (groups.empty()) {
            PrintErrorLine(records.Count() == 0 ? "no duplicates: the inventory is empty"
                                                : "no duplicates");
            return 1;
        }
        return 0;
    }

  private:
    std::string by = "show,episode", format = "text";
    // Filled by Check: no repeats, and at least one field, since an unknown name throws.
    std::vector<Field> fields;
};

} // namespace

std::unique_ptr<ShellCommand> MakeDuplicatesCommand() {
    return std::make_unique<DuplicatesCommand>();
}
