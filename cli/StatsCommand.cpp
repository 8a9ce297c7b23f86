// tapolog stats [--format FORMAT]: the inventory in figures, as text or JSON.

#include "catalogue/InventoryStats.h"
#include "cli/Command.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "cli/WholeInventory.h"
#include "exchange/ExportedFields.h"
#include "exchange/ShelfColumns.h"
#include "store/InventoryFile.h"

#include <nlohmann/json.hpp>

namespace {

std::string StatsText(const InventoryStats& stats) {
    const auto line = [](std::string_view name, const std::string& value) {
        return std::string(name) + std::string(22 - name.size(), ' ') + value + "\n";
    };
    std::string text = line("Items", Thousands(stats.items) + " of " + Thousands(MaxItemCount));
    text += line("Tapes", Thousands(stats.tapes));
    text += line("Recorded", HoursAndMinutes(stats.minutes));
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

std::string StatsJson(const InventoryStats& stats) {
    nlohmann::ordered_json document;
    document["items"] = stats.items;
    document["most_items"] = MaxItemCount;
    document["tapes"] = stats.tapes;
    document["minutes"] = stats.minutes;
    document["no_length"] = stats.unknownLength;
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

class StatsCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override { AddTextOrJsonFormat(command, format); }

    int Run() override {
        const InventoryStats stats = CountInventory(WholeInventory().Records());
        WriteOutput("", format == "json" ? StatsJson(stats) : StatsText(stats));
        return 0;
    }

  private:
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeStatsCommand() {
    return std::make_unique<StatsCommand>();
}
