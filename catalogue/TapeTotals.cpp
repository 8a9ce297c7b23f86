#include "catalogue/TapeTotals.h"

#include "catalogue/FieldValue.h"
#include "catalogue/Glob.h"
#include "catalogue/NaturalOrder.h"

#include <algorithm>
#include <map>

int TapeLengths::LengthOf(std::string_view label) const {
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (GlobMatches(rule->pattern, label)) return rule->minutes;
    return minutes;
}

bool AddTapeLength(TapeLengths& lengths, std::string_view setting, std::string& problem) {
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
    } else if (pattern.empty()) {
        problem = "no label pattern before '='";
        return false;
    } else {
        lengths.rules.push_back({std::string(pattern), *minutes});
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

TapeSummary SummariseTapes(std::span<const InventoryRecord> records, const TapeLengths& lengths) {
    return SummariseTapes(RecordSpan(records), lengths);
}

TapeSummary SummariseTapes(const RecordSource& records, const TapeLengths& lengths) {
    const auto natural = [](const std::string& a, const std::string& b) {
        return CompareNaturally(a, b) < 0;
    };
    std::map<std::string, TapeTotal, decltype(natural)> byLabel(natural);
    TapeTotal unlabelled;
    TapeSummary summary;
    std::int32_t r = 0;
    records.ForEach([&](const InventoryRecord& record) {
        ++r;
        const std::string_view label = FieldView(record, Field::TapeLabel);
        TapeTotal* tape = &unlabelled;
        if (!HasNoLabel(label)) {
            const std::string trimmed(Trimmed(label));
            tape = &byLabel[trimmed];
            tape->label = trimmed;
        }
        ++tape->items;
        if (const std::optional<int> length = WholeNumber(FieldView(record, Field::LengthMin)))
            tape->minutes += *length;
        else
            ++tape->unknownLength;
        const std::string_view counter = FieldView(record, Field::TapeCounter);
        if (const std::optional<int> at = WholeNumber(counter)) {
            if (tape->lastItem == 0 || *at > *WholeNumber(tape->lastCounter)) {
                tape->lastCounter = Trimmed(counter);
                tape->lastItem = r;
            }
        }
    });
    for (auto& [label, tape] : byLabel) {
        tape.length = lengths.LengthOf(label);
        summary.tapes.push_back(std::move(tape));
    }
    if (unlabelled.items > 0) summary.tapes.push_back(std::move(unlabelled));
    for (const TapeTotal& tape : summary.tapes) {
        summary.items += tape.items;
        summary.minutes += tape.minutes;
        summary.unknownLength += tape.unknownLength;
    }
    return summary;
}

std::vector<TapeTotal> TapesWithRoom(const TapeSummary& summary, int minutes) {
    std::vector<TapeTotal> room;
    for (const TapeTotal& tape : summary.tapes)
        if (tape.Labelled() && tape.unknownLength == 0 && tape.Free() >= minutes)
            room.push_back(tape);
    std::stable_sort(room.begin(), room.end(),
                     [](const TapeTotal& a, const TapeTotal& b) { return a.Free() < b.Free(); });
    return room;
}
