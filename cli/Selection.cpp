#include "cli/Selection.h"

#include "catalogue/CaseFold.h"
#include "catalogue/Listing.h"
#include "catalogue/MatchList.h"
#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "platform/Cp437.h"
#include "platform/Version.h"
#include "store/InventoryFile.h"

#include <utility>

namespace {

// The fields of a menu by the names the shell gives them, in menu order.
template <std::size_t N>
std::vector<std::pair<std::string, ListField>> ShellNames(const std::array<ListField, N>& menu) {
    std::vector<std::pair<std::string, ListField>> names;
    for (const ListField& field : menu) names.emplace_back(RowOf(field.field).shellName, field);
    return names;
}

const std::vector<std::pair<std::string, ListField>> SortNames = ShellNames(SortListFields);
const std::vector<std::pair<std::string, ListField>> FindNames = ShellNames(MatchListFields);

std::string FindFieldList() {
    std::string names;
    for (const auto& [name, field] : FindNames) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The records of the numbers, in their order: the whole file read in one go, as a list
// of every item (or most of them) is the usual one.
std::vector<InventoryRecord> ReadAll(InventoryFile& inventory,
                                     const std::vector<std::int32_t>& numbers) {
    std::vector<InventoryRecord> every(static_cast<std::size_t>(inventory.ItemCount));
    if (!every.empty()) inventory.ReadRecords(1, inventory.ItemCount, every[0].data());
    std::vector<InventoryRecord> records(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        records[i] = every[static_cast<std::size_t>(numbers[i] - 1)];
    return records;
}

} // namespace

void SelectionOptions::AddTo(CLI::App& command) {
    // In the order of the screen's menu.
    std::vector<std::string> sorts;
    for (const auto& [name, field] : SortNames) sorts.push_back(name);
    CLI::Option* sortOption =
        command
            .add_option(
                "--sort", sort,
                "all items sorted by FIELD: show (the default), episode,\nstarring or label")
            ->check(CLI::IsMember(sorts))
            ->option_text("FIELD");
    CLI::Option* findOption = command
                                  .add_option("--find", find,
                                              "the items whose FIELD contains PATTERN, in record\n"
                                              "order; FIELD is show, episode, date, starring,\n"
                                              "label, phrases or comments")
                                  ->option_text("FIELD=PATTERN");
    sortOption->excludes(findOption);
    command.add_flag("-i,--ignore-case", ignoreCase, "--find takes upper and lower case alike")
        ->needs(findOption)
        ->option_text(" ");
}

Selection SelectionOptions::Parse() const {
    Selection selection;
    selection.ignoreCase = ignoreCase;
    for (const auto& [known, field] : SortNames)
        if (known == sort) selection.sortBy = field;
    if (find.empty()) return selection;
    const std::size_t equals = find.find('=');
    const std::string name = find.substr(0, equals);
    for (const auto& [known, field] : FindNames)
        if (known == name) selection.findIn = field;
    if (equals == std::string::npos || !selection.findIn)
        throw UsageError("--find: '" + find + "' is not FIELD=PATTERN with FIELD one of " +
                         FindFieldList());
    const std::string pattern =
        ignoreCase ? InCp437Case(find.substr(equals + 1)) : find.substr(equals + 1);
    selection.pattern = Utf8ToCp437(pattern);
    if (Cp437ToUtf8ForPrinter(selection.pattern) != pattern)
        throw UsageError("--find: the pattern '" + pattern +
                         "' holds characters that code page 437 cannot hold");
    return selection;
}

SelectedItems Select(const Selection& selection) {
    LockedDirectory directory;
    InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
    inventory.OpenForReading();
    SelectedItems selected;
    std::vector<std::int32_t> numbers;
    if (selection.findIn) {
        selected.title = MatchListTitle(*selection.findIn);
        numbers = MatchingItemList(inventory, selection.findIn->field, selection.pattern,
                                   selection.ignoreCase ? &Cp437CaseFold() : nullptr);
    } else {
        const ListField& field = selection.sortBy.value_or(SortListFields[0]);
        selected.title = SortedListTitle(field);
        numbers = SortedItemList(inventory, field.field);
    }
    selected.records = ReadAll(inventory, numbers);
    inventory.Close();
    return selected;
}

std::string ListingOf(const SelectedItems& selected) {
    return ListingText(TapologName, TapologVersion,
                       WholeListSummary(selected.title, static_cast<int>(selected.records.size())),
                       selected.records, LocalDateTime());
}
