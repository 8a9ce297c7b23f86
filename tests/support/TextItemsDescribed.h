#pragma once
// A reading of items told as text, for tests and fuzz targets that compare two readings.

#include "exchange/TextItems.h"

#include <string>
#include <variant>

// All a reading gives, as text: its problems, notes and items (or the items as stored), and
// the facts of their tapes.
inline std::string DescribedReading(const TextItems& read) {
    std::string text;
    for (const TextProblem& problem : read.problems)
        text += "problem " + std::to_string(problem.line) + ": " + problem.message + "\n";
    text += "more problems: " + std::to_string(read.moreProblems) + "\n";
    for (const TextProblem& note : read.notes)
        text += "note " + std::to_string(note.line) + ": " + note.message + "\n";
    if (const auto* items = std::get_if<ItemValues>(&read.items)) {
        for (const TextItem& item : *items) {
            text += "item " + std::to_string(item.line) + " [" + item.place + "]:";
            for (std::size_t f = 0; f < item.values.size(); ++f) {
                if (!item.values[f]) {
                    text += " -";
                    continue;
                }
                text += ' ';
                text += std::to_string(item.fieldLines[f]) + "[" + *item.values[f] + "]";
            }
            text += "\n";
        }
    } else if (const auto* stored = std::get_if<StoredItems>(&read.items)) {
        for (std::size_t i = 0; i < stored->records.size(); ++i)
            text += "stored " + std::to_string(stored->lines[i]) + ": " +
                    std::string(stored->records[i].begin(), stored->records[i].end()) + "\n";
        for (const TextProblem& problem : stored->problems)
            text += "unstored " + std::to_string(problem.line) + ": " + problem.message + "\n";
        text += stored->full ? "full\n" : "";
    }
    for (const ItemTapeFacts& told : read.tapeFacts)
        text += "tape of item " + std::to_string(told.item) + " [" + told.label + "] [" +
                told.facts.kind + "] [" + told.facts.location + "] [" + told.facts.loanTo + "] [" +
                told.facts.loanSince + "] [" + told.facts.loanDue + "]\n";
    return text;
}
