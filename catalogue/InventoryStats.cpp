/*
 * Gathers the inventory's figures in one pass over the records, then turns the collected sets and
 * counters into the result. Labels and decades build up in ordered containers, which remove
 * repeats and leave the decades ascending without a separate sort.
 */
#include "catalogue/InventoryStats.h"

#include "catalogue/FieldValue.h"
#include "catalogue/TapeTotals.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

std::optional<int> FourDigitYear(std::string_view stored) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = 0; at < stored.size();) {
        if (!digit(stored[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < stored.size() && digit(stored[end])) ++end;
        if (end - at == 4 && stored[at] != '0') return *WholeNumber(stored.substr(at, 4));
        // Skips the whole run of digits, so "12345" yields no year rather than 2345.
        at = end;
    }
    return std::nullopt;
}

InventoryStats CountInventory(std::span<const InventoryRecord> records) {
    return CountInventory(RecordSpan(records));
}

InventoryStats CountInventory(const RecordSource& records) {
    InventoryStats stats;
    stats.items = static_cast<int>(records.Count());
    std::set<std::string> labels;
    std::map<int, int> decades;
    std::array<int, FieldCount> unknown{};
    records.ForEach([&](const InventoryRecord& record) {
        const std::string_view label = FieldView(record, Field::TapeLabel);
        // Trimming makes labels that differ only in padding one tape; case still counts, so "T-1"
        // and "t-1" are two.
        if (!HasNoLabel(label)) labels.emplace(Trimmed(label));
        if (const std::optional<int> length = WholeNumber(FieldView(record, Field::LengthMin)))
            stats.minutes += *length;
        else
            ++stats.unknownLength;
        // Integer division drops the last digit: 1984 / 10 * 10 is 1980.
        if (const std::optional<int> year = FourDigitYear(FieldView(record, Field::DateYear)))
            ++decades[*year / 10 * 10];
        else
            ++stats.undated;
        for (int f = 0; f < FieldCount; ++f)
            if (IsUnknown(FieldView(record, static_cast<Field>(f)))) ++unknown[f];
    });
    stats.tapes = static_cast<int>(labels.size());
    stats.decades.assign(decades.begin(), decades.end());
    for (int f = 0; f < FieldCount; ++f)
        if (unknown[f] > 0) stats.unknowns.emplace_back(static_cast<Field>(f), unknown[f]);
    // The list starts in field order, and the stable sort keeps that order among equal counts.
    std::stable_sort(stats.unknowns.begin(), stats.unknowns.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return stats;
}
