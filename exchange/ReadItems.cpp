#include "exchange/ReadItems.h"

#include "exchange/Duplicates.h"

#include <variant>

namespace {

// Lines under the file's name and, where there is one, the line of the file.
class Report {
  public:
    Report(std::string_view source, std::vector<std::string>& lines, int& count)
        : source(source), lines(lines), count(count) {}
    void Add(int line, const std::string& message) {
        if (++count > MaxReportedProblems) return;
        std::string text(source);
        if (line > 0) text.append(":").append(std::to_string(line));
        lines.push_back(text.append(": ").append(message));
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

StoredItems& StoreAsRead(TextItems& read, const ImportOptions& options, std::size_t most) {
    StoredItems& stored = read.items.emplace<StoredItems>();
    stored.room = options.room;
    const bool bounded = options.room < std::numeric_limits<std::size_t>::max();
    // Room for every item kept, made once: the records never move.
    const std::size_t kept = bounded ? std::min(most, options.room + 1) : most;
    if (kept < std::numeric_limits<std::size_t>::max()) {
        stored.records.reserve(kept);
        stored.lines.reserve(kept);
    }
    if (bounded && options.skipDuplicates) stored.skipping.emplace(options.onFile, kept);
    return stored;
}

ReadItemsResult TakeItems(TextItems read, std::string_view source, const StoreOptions& store,
                          bool skipDuplicates, std::span<const InventoryRecord> existing) {
    ReadItemsResult result;
    Report problems(source, result.problems, result.problemCount);
    int warningCount = 0;
    Report warnings(source, result.warnings, warningCount);
    for (const TextProblem& problem : read.problems) problems.Add(problem.line, problem.message);
    result.problemCount += read.moreProblems;
    for (const TextProblem& note : read.notes) warnings.Add(note.line, note.message);
    // Values are stored here; whole records need no storing, and nothing of theirs can fail.
    StoredItems stored;
    std::vector<InventoryRecord> records;
    std::visit(Overloaded{[&](const ItemValues& values) { stored = StoreItems(values, store); },
                          [&](WholeRecords& whole) { records = std::move(whole); },
                          [&](StoredItems& already) { stored = std::move(already); }},
               read.items);
    for (const TextProblem& problem : stored.problems) problems.Add(problem.line, problem.message);
    result.problemCount += stored.moreProblems;
    for (const TextProblem& cut : stored.cuts) warnings.Add(cut.line, cut.message);
    warningCount += stored.moreCuts;
    result.replaced = stored.replaced;
    result.blanked = stored.blanked;
    result.lengths = stored.lengths;
    result.stopped = stored.full;
    if (!result.Ok()) return result;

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
        warnings.Add(0, Items(static_cast<std::size_t>(result.duplicates)) +
                            (result.duplicates == 1 ? " equals" : " equal") +
                            " an item on file or before in the file, and will be there twice; "
                            "--skip-duplicates leaves them out");
    if (warningCount > MaxReportedProblems)
        result.warnings.push_back("... and " + std::to_string(warningCount - MaxReportedProblems) +
                                  " more warnings");
    result.records = std::move(records);
    return result;
}
