#include "exchange/ReadItems.h"

#include "exchange/Duplicates.h"
#include "store/HeldBytes.h"

#include <algorithm>
#include <variant>

namespace {

// The message under the file's name and, where there is one, the line of the file.
std::string Located(std::string_view source, int line, const std::string& message) {
    std::string text(source);
    if (line == WholeFile) return text.append(" ").append(message);
    if (line > 0) text.append(":").append(std::to_string(line));
    return text.append(": ").append(message);
}

// Lines under the file's name and, where there is one, the line of the file.
class Report {
  public:
    Report(std::string_view source, std::vector<std::string>& lines, int& count)
        : source(source), lines(lines), count(count) {}
    void Add(int line, const std::string& message) {
        if (++count > MaxReportedProblems) return;
        lines.push_back(Located(source, line, message));
    }

  private:
    std::string_view source;
    std::vector<std::string>& lines;
    int& count;
};

// The one of the lambdas that takes the alternative a variant holds.
template <class... Take> struct Overloaded : Take... { using Take::operator()...; };
template <class... Take> Overloaded(Take...) -> Overloaded<Take...>;

std::string Items(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

} // namespace

std::string WarningKind(std::string_view message) {
    std::string kind;
    bool quoted = false;
    for (const char c : message) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && !(c >= '0' && c <= '9'))
            kind += c;
    }
    return kind;
}

std::vector<std::string> WarningsByKind(std::span<const TextProblem> warnings,
                                        std::string_view source, bool every,
                                        const CountedWarnings& counted) {
    // Each kind in the order it first comes, with the warnings of it.
    std::vector<std::pair<std::string, std::vector<const TextProblem*>>> kinds;
    for (const TextProblem& warning : warnings) {
        std::string kind = WarningKind(warning.message);
        auto group = std::find_if(kinds.begin(), kinds.end(),
                                  [&](const auto& known) { return known.first == kind; });
        if (group == kinds.end()) group = kinds.insert(kinds.end(), {std::move(kind), {}});
        group->second.push_back(&warning);
    }
    std::vector<std::string> lines;
    for (const auto& [kind, group] : kinds) {
        const std::size_t told =
            every ? group.size() : std::min(group.size(), std::size_t{MaxWarningsLikeIt});
        for (std::size_t i = 0; i < told; ++i)
            lines.push_back(Located(source, group[i]->line, group[i]->message));
        const std::size_t untold =
            group.size() - told + (kind == counted.kind ? std::size_t(counted.count) : 0);
        if (untold > 0)
            lines.push_back(Located(source, 0,
                                    "... and " + std::to_string(untold) + " more like it" +
                                        (every ? "" : "; --verbose tells every one")));
    }
    return lines;
}

StoredItems& StoreAsRead(TextItems& read, const ImportOptions& options, std::size_t most) {
    StoredItems& stored = read.items.emplace<StoredItems>();
    stored.room = options.room;
    const bool bounded = options.room < std::numeric_limits<std::size_t>::max();
    // Room for every item kept, made once: the records never move.
    const std::size_t kept = bounded ? std::min(most, options.room + 1) : most;
    if (kept < std::numeric_limits<std::size_t>::max()) {
        stored.records.reserve(kept);
        stored.lines.reserve(kept);
        // Where the file tells how many items it can hold, that room is written into at
        // once: its pages made in one go cost less than a fault each.
        if (most < std::numeric_limits<std::size_t>::max())
            MakePagesAtOnce(stored.records.data(), kept * sizeof(InventoryRecord));
    }
    if (bounded && options.skipDuplicates) stored.skipping.emplace(options.onFile, kept);
    return stored;
}

ReadItemsResult TakeItems(TextItems read, std::string_view source, const StoreOptions& store,
                          bool skipDuplicates, std::span<const InventoryRecord> existing) {
    ReadItemsResult result;
    Report problems(source, result.problems, result.problemCount);
    // The warnings, grouped by kind when they are told.
    std::vector<TextProblem> warnings;
    CountedWarnings uncut;
    const auto tell = [&] {
        result.warnings = WarningsByKind(warnings, source, store.everyWarning, uncut);
    };
    for (const TextProblem& problem : read.problems) problems.Add(problem.line, problem.message);
    result.problemCount += read.moreProblems;
    warnings = std::move(read.notes);
    result.columns = std::move(read.columns);
    result.tapeFacts = std::move(read.tapeFacts);
    // Values are stored here; whole records need no storing, and nothing of theirs can fail.
    StoredItems stored;
    std::vector<InventoryRecord> records;
    std::visit(Overloaded{[&](const ItemValues& values) { stored = StoreItems(values, store); },
                          [&](WholeRecords& whole) { records = std::move(whole); },
                          [&](StoredItems& already) { stored = std::move(already); }},
               read.items);
    for (const TextProblem& problem : stored.problems) problems.Add(problem.line, problem.message);
    result.problemCount += stored.moreProblems;
    warnings.insert(warnings.end(), stored.cuts.begin(), stored.cuts.end());
    if (!stored.cuts.empty()) uncut = {WarningKind(stored.cuts.front().message), stored.moreCuts};
    result.replaced = stored.replaced;
    result.blanked = stored.blanked;
    result.lengths = stored.lengths;
    result.stopped = stored.full;
    if (!result.Ok()) {
        tell();
        return result;
    }

    // The items in the file's order.
    if (records.empty()) records = std::move(stored.records);
    if (stored.skipping) {
        // Left out as they were read: none of those kept is a duplicate.
        result.duplicates = stored.skipped;
    } else {
        std::vector<bool> twice(records.size());
        {
            DuplicateFilter filter(existing, records.size());
            for (std::size_t i = 0; i < records.size(); ++i)
                twice[i] = filter.Duplicate(records[i]);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            result.duplicates += twice[i] ? 1 : 0;
            if (!twice[i] || !skipDuplicates) records[kept++] = records[i];
        }
        records.resize(kept);
    }
    result.duplicatesSkipped = skipDuplicates && result.duplicates > 0;
    if (result.duplicates > 0 && !skipDuplicates)
        warnings.push_back({0, Items(static_cast<std::size_t>(result.duplicates)) +
                                   (result.duplicates == 1 ? " equals" : " equal") +
                                   " an item on file or before in the file, and will be there "
                                   "twice; --skip-duplicates leaves them out"});
    tell();
    result.records = std::move(records);
    return result;
}
