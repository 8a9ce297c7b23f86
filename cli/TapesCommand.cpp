// tapolog tapes [--length MIN|PATTERN=MIN]... [--room MIN] [--format FORMAT]: one row per
// tape label with its items, the minutes recorded and free; with --room, the tapes that
// still take a recording of MIN minutes, best fit first.

#include "catalogue/FieldValue.h"
#include "catalogue/TapeTotals.h"
#include "cli/Command.h"
#include "exchange/JsonArrayOutput.h"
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

void TapesText(const TapeSummary& summary, TextSink& out) {
    std::string& text = out.text;
    text += "Tape        Items  Minutes  No length  Last counter  Length  Free\n";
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
        out.Spill();
    }
    row("Total", summary.items, summary.minutes, summary.unknownLength, "");
    EndLine(text);
}

void RoomText(const TapeList& room, const FileRecords& records, TextSink& out) {
    std::string& text = out.text;
    text += "Tape         Free  After counter  Recording there\n";
    for (const TapeTotal& tape : room) {
        text += LeftColumn(tape.label, 10) + RightColumn(std::to_string(tape.Free()), 7) + "  " +
                LeftColumn(tape.lastItem == 0 ? std::string_view("-") : tape.lastCounter, 13) +
                "  " + LastShow(tape, records, 80 - 34);
        EndLine(text);
        out.Spill();
    }
}

void TapesCsv(const TapeList& tapes, const FileRecords& records, TextSink& out) {
    std::string& text = out.text;
    text += CsvRow({"Tape", "Items", "Minutes", "No length", "Last counter", "Last show", "Length",
                    "Free", "Over"});
    for (const TapeTotal& tape : tapes) {
        const bool labelled = tape.Labelled();
        text += CsvRow({ExportedValue(tape.label), std::to_string(tape.items),
                        std::to_string(tape.minutes), std::to_string(tape.unknownLength),
                        ExportedValue(tape.lastCounter), LastShow(tape, records),
                        labelled ? std::to_string(tape.length) : "",
                        labelled ? std::to_string(tape.Free()) : "",
                        labelled ? std::to_string(tape.Over()) : ""});
        out.Spill();
    }
}

// The tapes as the elements of the document's "tapes" array.
void TapesJson(const TapeList& tapes, const FileRecords& records, TextSink& out) {
    JsonArrayOutput list(out, 1);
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
        list.Add(row);
    }
    list.End();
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
        AddReportFormat(command, format, {"text", "csv", "json"});
        command.footer("TAPOLOG_TAPE_LENGTH holds --length settings separated by commas;\n"
                       "the options given come after them. See tapolog(1).");
    }

    void Check() override { lengths = lengthOptions.Parse(); }

    int Run() override {
        const WholeInventory inventory;
        const FileRecords& records = inventory.Records();
        const TapeSummary summary = SummariseTapes(records, lengths);
        const TapeList some = room > 0 ? TapesWithRoom(summary, room) : TapeList();
        const TapeList& tapes = room > 0 ? some : summary.tapes;
        OutputFile out(SystemFileSystem(), "");
        if (format == "csv") {
            TapesCsv(tapes, records, out);
        } else if (format == "json") {
            out.text += "{\n  \"tapes\": ";
            TapesJson(tapes, records, out);
            if (room == 0)
                out.text += ",\n  \"total\": " + DumpedAt({{"items", summary.items},
                                                           {"minutes", summary.minutes},
                                                           {"no_length", summary.unknownLength}},
                                                          1);
            out.text += "\n}\n";
        } else if (room > 0) {
            if (!tapes.empty()) RoomText(tapes, records, out);
        } else if (!summary.tapes.empty()) {
            TapesText(summary, out);
        }
        out.Finish();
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
