#include "cli/Selection.h"

#include "catalogue/AccentFold.h"
#include "catalogue/CaseFold.h"
#include "catalogue/Listing.h"
#include "catalogue/MatchList.h"
#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/Wording.h"
#include "platform/Cp437.h"
#include "platform/Version.h"
#include "store/InventoryFile.h"

#include <unordered_set>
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

// The folding --ignore-case and --ignore-accents ask for; none: bytes as they are.
const ByteFold* FoldOf(const Selection& selection) {
    static const ByteFold both = ComposeFolds(Cp437AccentFold(), Cp437CaseFold());
    if (selection.ignoreCase && selection.ignoreAccents) return &both;
    if (selection.ignoreCase) return &Cp437CaseFold();
    if (selection.ignoreAccents) return &Cp437AccentFold();
    return nullptr;
}

std::string FindFieldList() {
    std::vector<std::string> names;
    for (const auto& [name, field] : FindNames) names.push_back(name);
    return JoinedWith(names, "or");
}

// The records of the numbers, in their order: the whole file read in one go (a list of
// every item, or most of them, is the usual one). A list of some items, in whatever order
// a search or a sort left them, is copied out of that buffer; a list of every item is an
// order of the whole file, put in place within the buffer by following its cycles.
std::vector<InventoryRecord> ReadAll(InventoryFile& inventory,
                                     const std::vector<std::int32_t>& numbers) {
    std::vector<InventoryRecord> records(static_cast<std::size_t>(inventory.ItemCount));
    if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
    const std::size_t count = numbers.size();
    const auto from = [&](std::size_t i) { return static_cast<std::size_t>(numbers[i] - 1); };
    if (count < records.size()) {
        std::vector<InventoryRecord> some;
        some.reserve(count);
        for (std::size_t i = 0; i < count; ++i) some.push_back(records[from(i)]);
        return some;
    }
    std::vector<bool> placed(count);
    for (std::size_t start = 0; start < count; ++start) {
        if (placed[start]) continue;
        const InventoryRecord first = records[start];
        std::size_t at = start;
        while (from(at) != start) {
            records[at] = records[from(at)];
            placed[at] = true;
            at = from(at);
        }
        records[at] = first;
        placed[at] = true;
    }
    return records;
}

} // namespace

void SelectionOptions::AddTo(CLI::App& command) {
    // In the order of the screen's menu; the first is the default.
    std::vector<std::string> sorts, sortsTold, findsTold;
    for (const auto& [name, field] : SortNames) {
        sorts.push_back(name);
        sortsTold.push_back(sortsTold.empty() ? name + " (the default)" : name);
    }
    for (const auto& [name, field] : FindNames) findsTold.push_back(name);
    command
        .add_option(
            "--sort", sort,
            WrappedAt("all items sorted by FIELD: " + JoinedWith(sortsTold, "or"), HelpWidth))
        ->check(CLI::IsMember(sorts))
        ->option_text("FIELD");
    CLI::Option* findOption =
        command
            .add_option("--find", finds,
                        WrappedAt("the items whose FIELD contains PATTERN, in record order (in "
                                  "the order of --sort, when given); FIELD is " +
                                      JoinedWith(findsTold, "or") +
                                      "; repeated, every pattern must match",
                                  HelpWidth))
            ->allow_extra_args(false)
            ->option_text("FIELD=PATTERN");
    command.add_flag("-i,--ignore-case", ignoreCase, "--find takes upper and lower case alike")
        ->needs(findOption)
        ->option_text(" ");
    command
        .add_flag("--ignore-accents", ignoreAccents,
                  "--find takes accented letters as their letters\n(é, É and e alike with -i)")
        ->needs(findOption)
        ->option_text(" ");
}

Selection SelectionOptions::Parse() const {
    Selection selection;
    selection.ignoreCase = ignoreCase;
    selection.ignoreAccents = ignoreAccents;
    for (const auto& [known, field] : SortNames)
        if (known == sort) selection.sortBy = field;
    for (const std::string& find : finds) {
        const std::size_t equals = find.find('=');
        const std::string name = find.substr(0, equals);
        std::optional<ListField> findIn;
        for (const auto& [known, field] : FindNames)
            if (known == name) findIn = field;
        if (equals == std::string::npos || !findIn)
            throw UsageError("--find: '" + find + "' is not FIELD=PATTERN with FIELD one of " +
                             FindFieldList());
        // Folded as the fields will be, then in the code page.
        std::string pattern = find.substr(equals + 1);
        if (ignoreCase) pattern = InCp437Case(pattern);
        if (ignoreAccents) pattern = WithoutAccents(pattern);
        const std::string bytes = Utf8ToCp437(pattern);
        if (Cp437ToUtf8ForPrinter(bytes) != pattern)
            throw UsageError("--find: the pattern '" + pattern +
                             "' holds characters that code page 437 cannot hold");
        selection.finds.push_back({*findIn, bytes});
    }
    return selection;
}

SelectedItems Select(const Selection& selection) {
    LockedDirectory directory;
    InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
    inventory.OpenForReading();
    SelectedItems selected;
    std::vector<std::int32_t> numbers;
    if (!selection.finds.empty() && !selection.sortBy) {
        selected.title = MatchListTitle(selection.finds.front().field);
        for (std::int32_t n = 1; n <= inventory.ItemCount; ++n) numbers.push_back(n);
    } else {
        const ListField& field = selection.sortBy.value_or(SortListFields[0]);
        selected.title = selection.finds.empty() ? SortedListTitle(field)
                                                 : MatchListTitle(selection.finds.front().field);
        numbers = SortedItemList(inventory, field.field);
    }
    // Every pattern must match: the list keeps its order, restricted to the matches.
    const ByteFold* fold = FoldOf(selection);
    for (const FindPattern& find : selection.finds) {
        const std::vector<std::int32_t> found =
            MatchingItemList(inventory, find.field.field, find.pattern, fold);
        const std::unordered_set<std::int32_t> matching(found.begin(), found.end());
        std::erase_if(numbers, [&](std::int32_t n) { return !matching.contains(n); });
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
