// tapolog stats [--length ...] [--format FORMAT]: the inventory in figures, as text or JSON:
// the items and the tapes, and the time recorded and still free on the tapes, their lengths
// as the tape file and --length give them.

#include "catalogue/InventoryStats.h"
#include "cli/Command.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "catalogue/TapeTotals.h"
#include "cli/TapeLengthOptions.h"
#include "cli/TapeShelf.h"
#include "exchange/ExportedFields.h"
#include "exchange/ShelfColumns.h"
#include "store/InventoryFile.h"

#include <nlohmann/json.hpp>

namespace {

// What the tapes' lengths add to the figures.
struct TapeTime {
    int free = 0;       // minutes still free on the labelled tapes
    int blankTapes = 0; // tapes the tape file names that no item is on
};

// Lines whose figure would say nothing are left out: blank tapes at zero, the decades when no item
// is counted there, the unknown fields when there are none. StatsJson keeps its keys in those
// cases.
std::string StatsText(const InventoryStats& stats, const TapeTime& time) {
    // Pads the name to 22 columns, so "Items" gets 17 blanks. The subtraction is unsigned, so a
    // name may have 22 bytes at most, the two blanks of an indented one included.
    const auto line = [](std::string_view name, const std::string& value) {
        return std::string(name) + std::string(22 - name.size(), ' ') + value + "\n";
    };
    std::string text = line("Items", Thousands(stats.items) + " of " + Thousands(MaxItemCount));
    text += line("Tapes", Thousands(stats.tapes));
    if (time.blankTapes > 0) text += line("Blank tapes", Thousands(time.blankTapes));
    text += line("Recorded", HoursAndMinutes(stats.minutes));
    text += line("Free on the tapes", HoursAndMinutes(time.free));
    text += line("Without a length", ItemCount(stats.unknownLength));
    if (!stats.decades.empty() || stats.undated > 0) {
        text += "Items per decade\n";
        for (const auto& [decade, count] : stats.decades)
            text += line("  " + std::to_string(decade) + "s", Thousands(count));
        if (stats.undated > 0) text += line("  no year", Thousands(stats.undated));
    }
    if (!stats.unknowns.empty()) {
        text += "Left blank or n/a\n";
        for (const auto& [field, count] : stats.unknowns)
            text += line("  " + FieldName(field), ItemCount(count));
    }
    return text;
}

// The same figures for programs: minutes stay plain numbers instead of hours and minutes, and the
// keys keep the order they are added in, as the JSON type is the ordered one.
std::string StatsJson(const InventoryStats& stats, const TapeTime& time) {
    nlohmann::ordered_json document;
    document["items"] = stats.items;
    document["most_items"] = MaxItemCount;
    document["tapes"] = stats.tapes;
    document["blank_tapes"] = time.blankTapes;
    document["minutes"] = stats.minutes;
    document["free"] = time.free;
    document["no_length"] = stats.unknownLength;
    // Made an array from the start, so that without decades it is written as [] and not as null.
    nlohmann::ordered_json decades = nlohmann::ordered_json::array();
    for (const auto& [decade, count] : stats.decades)
        decades.push_back({{"decade", decade}, {"items", count}});
    document["decades"] = std::move(decades);
    document["no_year"] = stats.undated;
    nlohmann::ordered_json unknowns = nlohmann::ordered_json::array();
    for (const auto& [field, count] : stats.unknowns)
        unknowns.push_back({{"field", FieldName(field)}, {"items", count}});
    document["left_unknown"] = std::move(unknowns);
    return document.dump(2) + "\n";
}

// Define binds the options, Check turns the typed lengths into a table, and Run reads the shelf
// and writes the figures. They have to run in that order, since each uses what the one before it
// left in the fields.
class StatsCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        lengthOptions.AddTo(command);
        AddTextOrJsonFormat(command, format);
    }

    void Check() override { lengths = lengthOptions.Parse(); }

    int Run() override {
        const TapeShelf shelf(underDirectory, Access::Reading);
        const InventoryStats stats = CountInventory(shelf.Records());
        // Brings the tape file's lengths together with those of --length; this has to come before
        // SummariseTapes, which works out the free time from them.
        shelf.KeptLengths(lengths);
        // The labels in the tape file go into the summary too, so that a tape without recordings
        // gets a total of its own, with 0 items.
        const std::vector<std::string> shelved = shelf.Labels();
        TapeTime time;
        for (const TapeTotal& tape : SummariseTapes(shelf.Records(), lengths, shelved).tapes) {
            // Items without a label share no real tape, so their total has no free time to add.
            if (!tape.Labelled()) continue;
            time.free += tape.Free();
            time.blankTapes += tape.items == 0 ? 1 : 0;
        }
        // The empty name means standard output. The text is built in full before the first byte is
        // written.
        WriteOutput("", format == "json" ? StatsJson(stats, time) : StatsText(stats, time));
        return 0;
    }

  private:
    TapeLengthOptions lengthOptions;
    TapeLengths lengths;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeStatsCommand() {
    return std::make_unique<StatsCommand>();
}
