/*
 * Turns the command line's sort and search options into a Selection, and a Selection into records
 * of the inventory. Parse resolves the field names and brings the patterns into code page 437, the
 * form in which the fields are compared. SelectedItems then opens the inventory shared and takes
 * one of two ways: a search alone is matched afresh on each pass over the file, while a sort makes
 * a list of record numbers, thinned out by the matches if there is a search too. The records are
 * read from the open file, so they are good only while their SelectedItems lives.
 */
#include "cli/Selection.h"

#include "catalogue/AccentFold.h"
#include "catalogue/CaseFold.h"
#include "catalogue/FieldValue.h"
#include "catalogue/Listing.h"
#include "catalogue/MatchList.h"
#include "catalogue/RecordPass.h"
#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/Wording.h"
#include "platform/Cp437.h"
#include "platform/Version.h"
#include "store/InventoryFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// --find takes every field, by its shell name, and "any" for all of them; a field the
// "Find by:" menu offers has that option's name in the list's title.
constexpr const char* AnyFieldName = "any";
// The field here is only a filler: the anyField flag that Parse sets makes FindMatcher take all
// fields, and "any field" is the wording for the title.
const ListField AnyField{Field::ShowTitle, "any field"};

std::optional<ListField> FindFieldNamed(std::string_view name) {
    if (name == AnyFieldName) return AnyField;
    const std::optional<Field> field = FieldOfShellName(name);
    if (!field) return std::nullopt;
    const FieldRow& row = RowOf(*field);
    return ListField{*field, row.findOption ? row.findOption : row.name};
}

// The folding --ignore-case and --ignore-accents ask for; none: bytes as they are.
const ByteFold* FoldOf(const Selection& selection) {
    // Only the address is handed on, and the matchers keep it, so these tables must outlive them.
    if (selection.ignoreCase && selection.ignoreAccents) return &CaseAndAccentFold();
    if (selection.ignoreCase) return &Cp437CaseFold();
    if (selection.ignoreAccents) return &Cp437AccentFold();
    return nullptr;
}

std::string FindFieldList() {
    return JoinedWith(FindFieldNames(), "or");
}

// One --find looked for in record after record: in its field, or in one field or another.
class FindMatcher {
  public:
    // Fills one of two lists: fields for a whole value, contains for a contained pattern. With
    // anyField it has an entry for each row of FieldTable, otherwise for the one field named.
    FindMatcher(const FindPattern& find, const ByteFold* fold)
        : whole(find.whole), fold(fold), pattern(find.pattern) {
        // A whole value is compared here; a contained pattern by a matcher for each field.
        for (const FieldRow& row : FieldTable) {
            if (!find.anyField && row.field != find.field.field) continue;
            if (whole)
                fields.push_back(row.layout);
            else
                contains.emplace_back(row.field, find.pattern, fold);
        }
        // Folded for the comparison of whole values; the matchers in contains got the pattern
        // unfolded, along with the fold.
        if (fold) FoldInPlace(pattern, *fold);
    }

    // The record (RecordSize bytes) has the pattern in a field, or as a field's value.
    bool Matches(const std::uint8_t* record) {
        // One field that matches is enough. Each matcher is given a single field, so a pattern is
        // not found across the border of two.
        if (!whole)
            return std::any_of(contains.begin(), contains.end(),
                               [&](FieldMatcher& m) { return m.Matches(record); });
        for (const FieldLayout& layout : fields) {
            // Trimmed and folded as the pattern was, or equal values would differ by their
            // padding. FIELD== gives an empty pattern, which equals a field of nothing but
            // padding.
            value.assign(Trimmed({reinterpret_cast<const char*>(record) + layout.offset,
                                  static_cast<std::size_t>(layout.width)}));
            if (fold) FoldInPlace(value, *fold);
            if (value == pattern) return true;
        }
        return false;
    }

  private:
    bool whole;
    const ByteFold* fold;
    std::string pattern; // folded
    std::vector<FieldLayout> fields;
    std::vector<FieldMatcher> contains;
    std::string value; // the field being looked at, trimmed and folded
};

// The items that match every pattern, in record order, found as each pass goes by.
class MatchingRecords final : public RecordSource {
  public:
    // The patterns are copied, so the Selection may go; the inventory is held by reference and
    // must stay open.
    MatchingRecords(InventoryFile& inventory, const Selection& selection)
        : inventory(inventory), finds(selection.finds), fold(FoldOf(selection)) {}

    std::size_t Count() const override {
        // Nothing is remembered between calls: each Count reads the whole file again.
        std::size_t count = 0;
        Scan([&](int, const InventoryRecord&) {
            ++count;
            return true;
        });
        return count;
    }

    void ForEach(const std::function<void(const InventoryRecord&)>& visit) const override {
        Scan([&](int, const InventoryRecord& record) {
            visit(record);
            return true;
        });
    }

    bool Empty() const override {
        bool found = false;
        // The assignment is itself the value, so the visitor returns false and the scan ends at
        // the first match.
        Scan([&](int, const InventoryRecord&) { return !(found = true); });
        return !found;
    }

    // Marks the record number of each match.
    void Mark(std::vector<bool>& matching) const {
        Scan([&](int r, const InventoryRecord&) {
            // Record numbers start at 1, so matching needs ItemCount + 1 places.
            matching[static_cast<std::size_t>(r)] = true;
            return true;
        });
    }

  private:
    // Calls visit(r, record) for each match until it returns false.
    template <typename Visit> void Scan(Visit&& visit) const {
        // Made anew for each scan, because matching changes a matcher's buffers while the scan is
        // const. With no patterns every record would match; SelectedItems uses this class only
        // when there are some.
        std::vector<FindMatcher> matchers;
        for (const FindPattern& find : finds) matchers.emplace_back(find, fold);
        const int count = inventory.ItemCount;
        // No larger than the inventory needs; with no items it is empty and the loop below does
        // not run.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(count, RecordPassBlock)) *
                                        RecordSize);
        InventoryRecord record;
        for (int first = 1; first <= count; first += RecordPassBlock) {
            // The last block may be short: if a block were 100 records and there were 250 items,
            // the third would start at 201 and n would be 50.
            const int n = std::min(RecordPassBlock, count - first + 1);
            inventory.ReadRecords(first, n, block.data());
            for (int i = 0; i < n; ++i) {
                const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(i) * RecordSize;
                if (!std::all_of(matchers.begin(), matchers.end(),
                                 [&](FindMatcher& m) { return m.Matches(bytes); }))
                    continue;
                // Only a match is copied. The next one overwrites the same record, so a visitor
                // that wants to keep it must copy it.
                std::memcpy(record.data(), bytes, RecordSize);
                if (!visit(first + i, record)) return;
            }
        }
    }

    InventoryFile& inventory;
    std::vector<FindPattern> finds;
    const ByteFold* fold;
};

} // namespace

std::vector<std::string> FindFieldNames() {
    std::vector<std::string> names;
    for (const FieldRow& row : FieldTable) names.emplace_back(row.shellName);
    names.emplace_back(AnyFieldName);
    return names;
}

void SelectionOptions::AddTo(CLI::App& command, OptionChoices& choices) {
    // In the order of the screen's menu; the first is the default.
    std::vector<std::string> sorts, orders;
    for (const auto& [name, field] : SortNames) sorts.push_back(name);
    for (const ListOrderName& known : ListOrderNames) orders.emplace_back(known.name);
    choices
        .Allow(command.add_option(
                   "--sort", sort,
                   WrappedAt("all items sorted by FIELD: " + ChoicesWithDefault(sorts), HelpWidth)),
               sorts)
        ->option_text("FIELD");
    // Kept in a variable because the two --ignore options below need it: the parser refuses them
    // without --find.
    CLI::Option* findOption =
        command
            .add_option("--find", finds,
                        WrappedAt("the items whose FIELD contains PATTERN (with ==, whose "
                                  "FIELD is PATTERN, the padding aside), in record order (in "
                                  "the order of --sort, when given); FIELD is " +
                                      FindFieldList() +
                                      " (every field); repeated, every pattern must match",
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
    choices
        .Allow(
            command.add_option(
                "--order", order,
                WrappedAt("how --sort orders and --find compares: " + ChoicesWithDefault(orders) +
                              "; natural takes case and accents alike and numbers by value "
                              "(T-2 before T-10), equal keys in record order; by default "
                              "what " +
                              ListOrderVariable + " says",
                          HelpWidth)),
            orders)
        ->option_text("ORDER");
}

Selection SelectionOptions::Parse() const {
    Selection selection;
    if (!order.empty()) {
        // Read without a test: the parser has checked --order against the names in ListOrderNames.
        selection.order = *ListOrderNamed(order);
    } else {
        // Looked at only without --order, so the option wins and a bad setting then does no harm.
        const char* setting = std::getenv(ListOrderVariable);
        const std::optional<ListOrder> chosen = ListOrderOfSetting(setting);
        if (!chosen) throw UsageError(UnknownListOrder(setting));
        selection.order = *chosen;
    }
    // The natural order's search takes case and accents alike, as both options do.
    const bool natural = selection.order == ListOrder::Natural;
    selection.ignoreCase = ignoreCase || natural;
    selection.ignoreAccents = ignoreAccents || natural;
    // Without --sort no name fits and sortBy stays empty, which SelectedItems takes as record
    // order for a search and as the first sort field otherwise.
    for (const auto& [known, field] : SortNames)
        if (known == sort) selection.sortBy = field;
    for (const std::string& find : finds) {
        // The first = divides, so a pattern may hold others: FIELD=A=B looks for A=B.
        const std::size_t equals = find.find('=');
        const std::optional<ListField> findIn =
            equals == std::string::npos ? std::nullopt : FindFieldNamed(find.substr(0, equals));
        if (!findIn)
            throw UsageError("--find: '" + find + "' is not FIELD=PATTERN with FIELD one of " +
                             FindFieldList());
        // With the first = at 5, FIELD==AB is whole and its pattern starts at 7, FIELD=AB is not
        // and starts at 6. For FIELD= the comparison sees an empty part at the end of the text, so
        // it is a contained, empty pattern. The test above has ruled out a text without =.
        const bool whole = find.compare(equals + 1, 1, "=") == 0;
        // Folded as the fields will be, then in the code page.
        std::string pattern = find.substr(equals + (whole ? 2 : 1));
        // A contained pattern keeps its outer spaces, which are part of what is looked for.
        if (whole) pattern = std::string(Trimmed(pattern));
        if (selection.ignoreCase) pattern = InCp437Case(pattern);
        if (selection.ignoreAccents) pattern = WithoutAccents(pattern);
        const std::string bytes = Utf8ToCp437(pattern);
        // A character that the code page lacks, such as €, does not survive the way there and
        // back. It is refused, since the search would otherwise look for something else. The
        // comparison is with the folded pattern, not with the text as typed.
        if (Cp437ToUtf8ForPrinter(bytes) != pattern)
            throw UsageError("--find: the pattern '" + pattern +
                             "' holds characters that code page 437 cannot hold");
        // anyField is told by the name typed, as the ListField found for "any" has the same field
        // as a search in ShowTitle.
        selection.finds.push_back(
            {*findIn, bytes, find.compare(0, equals, AnyFieldName) == 0, whole});
    }
    return selection;
}

// The inventory is built on the directory's descriptor, so directory must be declared before it in
// the class.
SelectedItems::SelectedItems(const Selection& selection)
    : inventory(SystemFileSystem(), directory.Descriptor()) {
    // Must come before the sort and the scans, which read ItemCount and the records; the
    // destructor closes it.
    inventory.OpenShared();
    // A search alone needs no list of numbers: its matches come in record order as the file is
    // read.
    if (!selection.finds.empty() && !selection.sortBy) {
        title = MatchListTitle(selection.finds.front().field);
        records = std::make_unique<MatchingRecords>(inventory, selection);
        return;
    }
    const ListField& field = selection.sortBy.value_or(SortListFields[0]);
    // With several patterns the title names the field of the first; when there is a search, the
    // sort is not mentioned.
    title = selection.finds.empty() ? SortedListTitle(field)
                                    : MatchListTitle(selection.finds.front().field);
    std::vector<std::int32_t> numbers = SortedItemList(inventory, field.field, selection.order);
    if (!selection.finds.empty()) {
        // Every pattern must match: the sort's order, restricted to the matches.
        std::vector<bool> matching(static_cast<std::size_t>(inventory.ItemCount) + 1);
        // Place 0 stays unused and the rest start as false. Sorted numbers 4, 1, 2, 5, 3 with
        // matches 2 and 4 become 4, 2: the sort's order is kept.
        MatchingRecords(inventory, selection).Mark(matching);
        std::erase_if(numbers,
                      [&](std::int32_t n) { return !matching[static_cast<std::size_t>(n)]; });
    }
    records = std::make_unique<FileRecords>(inventory, std::move(numbers));
}

// The records still exist at this point but read from the inventory, so nothing may go through
// them from here on.
SelectedItems::~SelectedItems() {
    inventory.Close();
}

std::string ListingOf(const SelectedItems& selected) {
    TextSink listing;
    // The summary needs the count before the listing is written, so a search without a sort goes
    // over the file once for the count and again for the records.
    WriteListing(TapologName, TapologVersion,
                 WholeListSummary(selected.Title(), static_cast<int>(selected.Records().Count())),
                 selected.Records(), LocalDateTime(), listing);
    // text is a member of a local, which return would copy; the move hands over the whole listing
    // instead.
    return std::move(listing.text);
}
