// tapolog tapes [--length MIN|PATTERN=MIN]... [--room MIN] [--format FORMAT]: one row per
// tape label with its items, the minutes recorded and free; with --room, the tapes that
// still take a recording of MIN minutes, best fit first.

#include "catalogue/FieldValue.h"
#include "catalogue/TapeTotals.h"
#include "cli/Command.h"
#include "cli/ShellFiles.h"
#include "cli/TapeLengthOptions.h"
#include "cli/WholeInventory.h"
#include "exchange/csv/CsvRows.h"
#include "exchange/ExportedFields.h"
#include "exchange/ShelfColumns.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view NoLabel = "(no label)";

// The show title of the item at the tape's highest counter, where a new recording goes on;
// at most width characters of it.
std::string LastShow(const TapeTotal& tape, const FileRecords& records,
                     std::size_t width = FieldWidth(Field::ShowTitle)) {
    if (tape.lastItem == 0) return {};
    const InventoryRecord record = records.At(static_cast<std::size_t>(tape.lastItem - 1));
    return ExportedValue(Trimmed(FieldView(record, Field::ShowTitle).substr(0, width)));
}

// Ends the text's last line, without the blanks its empty columns left.
void EndLine(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
}

std::string TapesText(const TapeSummary& summary) {
    std::string text = "Tape        Items  Minutes  No length  Last counter  Length  Free\n";
    const auto row = [&](std::string_view label, int items, int minutes, int unknown,
                         std::string_view counter) {
        text += LeftColumn(label, 10) + RightColumn(std::to_string(items), 7) +
                RightColumn(std::to_string(minutes), 9) + RightColumn(std::to_string(unknown), 11) +
                "  " + LeftColumn(counter, 12);
    };
    for (const TapeTotal& tape : summary.tapes) {
        row(tape.Labelled() ? std::string_view(tape.label) : NoLabel, tape.items, tape.minutes,
            tape.unknownLength, tape.lastCounter);
        if (tape.Labelled())
            text += RightColumn(std::to_string(tape.length), 8) + "  " +
                    (tape.Over() > 0 ? std::to_string(tape.Over()) + " over"
                                     : std::to_string(tape.Free()));
        EndLine(text);
    }
    row("Total", summary.items, summary.minutes, summary.unknownLength, "");
    EndLine(text);
    return text;
}

std::string RoomText(const std::vector<TapeTotal>& room, const FileRecords& records) {
    std::string text = "Tape         Free  After counter  Recording there\n";
    for (const TapeTotal& tape : room) {
        text += LeftColumn(tape.label, 10) + RightColumn(std::to_string(tape.Free()), 7) + "  " +
                LeftColumn(tape.lastItem == 0 ? std::string_view("-") : tape.lastCounter, 13) +
                "  " + LastShow(tape, records, 80 - 34);
        EndLine(text);
    }
    return text;
}

std::string TapesCsv(const std::vector<TapeTotal>& tapes, const FileRecords& records) {
    std::string text = CsvRow({"Tape", "Items", "Minutes", "No length", "Last counter", "Last show",
                               "Length", "Free", "Over"});
    for (const TapeTotal& tape : tapes) {
        const bool labelled = tape.Labelled();
        text += CsvRow({ExportedValue(tape.label), std::to_string(tape.items),
                        std::to_string(tape.minutes), std::to_string(tape.unknownLength),
                        ExportedValue(tape.lastCounter), LastShow(tape, records),
                        labelled ? std::to_string(tape.length) : "",
                        labelled ? std::to_string(tape.Free()) : "",
                        labelled ? std::to_string(tape.Over()) : ""});
    }
    return text;
}

nlohmann::ordered_json TapesJson(const std::vector<TapeTotal>& tapes, const FileRecords& records) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TapeTotal& tape : tapes) {
        nlohmann::ordered_json row;
        const bool labelled = tape.Labelled();
        row["label"] = labelled ? nlohmann::ordered_json(ExportedValue(tape.label)) : nullptr;
        row["items"] = tape.items;
        row["minutes"] = tape.minutes;
        row["no_length"] = tape.unknownLength;
        row["last_counter"] =
            tape.lastItem ? nlohmann::ordered_json(ExportedValue(tape.lastCounter)) : nullptr;
        row["last_show"] =
            tape.lastItem ? nlohmann::ordered_json(LastShow(tape, records)) : nullptr;
        row["length"] = labelled ? nlohmann::ordered_json(tape.length) : nullptr;
        row["free"] = labelled ? nlohmann::ordered_json(tape.Free()) : nullptr;
        row["over"] = labelled ? nlohmann::ordered_json(tape.Over()) : nullptr;
        list.push_back(std::move(row));
    }
    return list;
}

class TapesCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        lengthOptions.AddTo(command);
        command
            .add_option("--room", room,
                        "only the tapes with MIN minutes free and no item of\n"
                        "unknown length, the best fit first")
            ->check(CLI::Range(1, TapeLengths::MostMinutes))
            ->option_text("MIN");
        choices
            .Allow(command.add_option("--format", format, "text (the default), csv or json"),
                   {"text", "csv", "json"})
            ->option_text("FORMAT");
        command.footer("TAPOLOG_TAPE_LENGTH holds --length settings separated by commas;\n"
                       "the options given come after them. See tapolog(1).");
    }

    void Check() override { lengths = lengthOptions.Parse(); }

    int Run() override {
        const WholeInventory inventory;
        const FileRecords& records = inventory.Records();
        const TapeSummary summary = SummariseTapes(records, lengths);
        std::vector<TapeTotal> tapes = summary.tapes;
        if (room > 0) tapes = TapesWithRoom(summary, room);
        std::string text;
        if (format == "csv") {
            text = TapesCsv(tapes, records);
        } else if (format == "json") {
            nlohmann::ordered_json document;
            document["tapes"] = TapesJson(tapes, records);
            if (room == 0)
                document["total"] = {{"items", summary.items},
                                     {"minutes", summary.minutes},
                                     {"no_length", summary.unknownLength}};
            text = document.dump(2) + "\n";
        } else if (room > 0) {
            if (!tapes.empty()) text = RoomText(tapes, records);
        } else if (!summary.tapes.empty()) {
            text = TapesText(summary);
        }
        WriteOutput("", text);
        if (room > 0 && tapes.empty()) {
            PrintErrorLine(summary.items == 0
                               ? std::string("no tape has room: the inventory is empty")
                               : "no tape has " + std::to_string(room) +
                                     " minutes free with the length of every item on it known");
            return 1;
        }
        return 0;
    }

  private:
    TapeLengthOptions lengthOptions;
    TapeLengths lengths;
    int room = 0;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeTapesCommand() {
    return std::make_unique<TapesCommand>();
}
