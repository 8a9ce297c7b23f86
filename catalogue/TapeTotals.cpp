/*
 * Adds up the items and minutes of each tape the records name, and lists the tapes with room left.
 * AddTapeLength fills a TapeLengths one setting at a time; SummariseTapes then makes one pass over
 * the records, gathering totals in a hash table by trimmed label, sorts them and asks LengthOf for
 * each labelled tape's length. TapesWithRoom works on the finished summary, since Free() is 0
 * until the lengths are set. The settings must therefore be added before SummariseTapes is called.
 */
#include "catalogue/TapeTotals.h"

#include "catalogue/FieldValue.h"
#include "catalogue/Glob.h"
#include "catalogue/NaturalOrder.h"

#include <algorithm>
#include <deque>
#include <functional>

// Walks the rules backwards, so the first match is the last one added and no earlier rule is
// looked at, even one given for the run. With 90 kept for a tape and a matching rule of 180, the
// answer is 180 if that rule was given and 90 if not.
int TapeLengths::LengthOf(std::string_view label) const {
    const auto found = kept.find(label);
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (GlobMatches(rule->pattern, label))
            return rule->given || found == kept.end() ? rule->minutes : found->second;
    return minutesGiven || found == kept.end() ? minutes : found->second;
}

bool AddTapeLength(TapeLengths& lengths, std::string_view setting, std::string& problem,
                   bool given) {
    // The last '=' splits the setting, so a pattern may hold one itself: "A=B=90" is the pattern
    // "A=B" and 90 minutes.
    const std::size_t equals = setting.rfind('=');
    const std::string_view pattern =
        equals == std::string_view::npos ? std::string_view() : setting.substr(0, equals);
    const std::string_view number =
        equals == std::string_view::npos ? setting : setting.substr(equals + 1);
    const std::optional<int> minutes =
        Trimmed(number) == number ? WholeNumber(number) : std::nullopt;
    if (!minutes || *minutes < 1 || *minutes > TapeLengths::MostMinutes) {
        std::string why(1, '\'');
        why.append(number).append("' is not a length in minutes from 1 to ");
        problem = std::move(why) + std::to_string(TapeLengths::MostMinutes);
        return false;
    }
    if (equals == std::string_view::npos) {
        lengths.minutes = *minutes;
        lengths.minutesGiven = given;
    } else if (pattern.empty()) {
        problem = "no label pattern before '='";
        return false;
    } else {
        lengths.rules.push_back({std::string(pattern), *minutes, given});
    }
    return true;
}

int TapeSummary::LabelledTapes() const {
    return static_cast<int>(
        std::count_if(tapes.begin(), tapes.end(), [](const TapeTotal& t) { return t.Labelled(); }));
}

bool HasNoLabel(std::string_view storedLabel) {
    return IsUnknown(storedLabel);
}

TapeSummary SummariseTapes(std::span<const InventoryRecord> records, const TapeLengths& lengths,
                           std::span<const std::string> shelved) {
    return SummariseTapes(RecordSpan(records), lengths, shelved);
}

namespace {

// The labelled tapes as the records name them, each found again by its label through an
// open-addressed table of places: a shelf of a million items has a hundred thousand tapes
// or more, and a tape costs little beyond its own total.
class TapesByLabel {
  public:
    // Finds the label's total or adds an empty one. Growing first keeps at least half the slots
    // free, so the search in Slot ends at a free slot when the label is new: the 513th tape takes
    // the table from 1024 slots to 2048.
    TapeTotal& operator[](std::string_view label) {
        if (2 * (tapes.size() + 1) > slots.size()) Grow();
        std::size_t at = Slot(label);
        if (slots[at] == Free) {
            slots[at] = static_cast<std::uint32_t>(tapes.size());
            tapes.emplace_back().label = label;
        }
        return tapes[slots[at]];
    }

    // The tapes in natural label order; the table is left empty.
    TapeList InNaturalOrder() {
        std::vector<std::uint32_t>().swap(slots);
        std::sort(tapes.begin(), tapes.end(), [](const TapeTotal& a, const TapeTotal& b) {
            return CompareNaturally(a.label, b.label) < 0;
        });
        return std::move(tapes);
    }

  private:
    static constexpr std::uint32_t Free = 0xFFFFFFFFu;

    // The slot of the label, or the free one where it would go.
    std::size_t Slot(std::string_view label) const {
        // The mask can stand for a remainder because the table's size is a power of two, 1024
        // doubled.
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = std::hash<std::string_view>()(label) & mask;; at = (at + 1) & mask)
            if (slots[at] == Free || tapes[slots[at]].label == label) return at;
    }

    void Grow() {
        slots.assign(slots.empty() ? 1024 : 2 * slots.size(), Free);
        for (std::uint32_t place = 0; place < tapes.size(); ++place)
            slots[Slot(tapes[place].label)] = place;
    }

    TapeList tapes; // in the order they were first named
    std::vector<std::uint32_t> slots;
};

} // namespace

TapeSummary SummariseTapes(const RecordSource& records, const TapeLengths& lengths,
                           std::span<const std::string> shelved) {
    TapesByLabel byLabel;
    TapeTotal unlabelled;
    TapeSummary summary;
    std::int32_t r = 0;
    records.ForEach([&](const InventoryRecord& record) {
        ++r;
        const std::string_view label = FieldView(record, Field::TapeLabel);
        TapeTotal* tape = &unlabelled;
        if (!HasNoLabel(label)) tape = &byLabel[Trimmed(label)];
        ++tape->items;
        if (const std::optional<int> length = WholeNumber(FieldView(record, Field::LengthMin)))
            tape->minutes += *length;
        else
            ++tape->unknownLength;
        const std::string_view counter = FieldView(record, Field::TapeCounter);
        if (const std::optional<int> at = WholeNumber(counter)) {
            // A tie keeps the earlier record: counters 1200, 3400 and 3400 in records 5, 8 and 9
            // leave lastItem 8. Testing lastItem first keeps an empty lastCounter from being read
            // as a number.
            if (tape->lastItem == 0 || *at > *WholeNumber(tape->lastCounter)) {
                tape->lastCounter = Trimmed(counter);
                tape->lastItem = r;
            }
        }
    });
    // Looking the label up is enough to add a tape of no items; one the records named keeps its
    // totals.
    for (const std::string& label : shelved)
        if (!label.empty() && !HasNoLabel(label)) byLabel[label];
    summary.tapes = byLabel.InNaturalOrder();
    for (TapeTotal& tape : summary.tapes) tape.length = lengths.LengthOf(tape.label);
    // Added after the sort and the lengths, so it stands last and its length stays 0.
    if (unlabelled.items > 0) summary.tapes.push_back(std::move(unlabelled));
    for (const TapeTotal& tape : summary.tapes) {
        summary.items += tape.items;
        summary.minutes += tape.minutes;
        summary.unknownLength += tape.unknownLength;
    }
    return summary;
}

TapeList TapesWithRoom(const TapeSummary& summary, int minutes) {
    TapeList room;
    for (const TapeTotal& tape : summary.tapes)
        if (tape.Labelled() && tape.unknownLength == 0 && tape.Free() >= minutes)
            room.push_back(tape);
    // The stable sort keeps the summary's natural label order among tapes with equal time free.
    std::stable_sort(room.begin(), room.end(),
                     [](const TapeTotal& a, const TapeTotal& b) { return a.Free() < b.Free(); });
    return room;
}
