#pragma once
// What a reader of another program's file gave, as text to compare two readings by.

#include "exchange/TextItems.h"

#include <string>
#include <variant>

// Every problem and note with its line, every item's line and values (or record, where they
// were stored as read), and the tape facts beside them.
inline std::string Described(const TextItems& read) {
    std::string text;
    for (const TextProblem& problem : read.problems)
        text += "problem " + std::to_string(problem.line) + ": " + problem.message + "\n";
    for (const TextProblem& note : read.notes) text += "note: " + note.message + "\n";
    if (const auto* items = std::get_if<ItemValues>(&read.items))
        for (const TextItem& item : *items) {
            text += "item " + std::to_string(item.line) + ":";
            for (const auto& value : item.values) text += value ? " [" + *value + "]" : " -";
            text += "\n";
        }
    if (const auto* stored = std::get_if<StoredItems>(&read.items)) {
        for (std::size_t i = 0; i < stored->records.size(); ++i)
            text += "stored " + std::to_string(stored->lines[i]) + ": " +
                    std::string(stored->records[i].begin(), stored->records[i].end()) + "\n";
        if (stored->full) text += "full\n";
    }
    for (const ItemTapeFacts& told : read.tapeFacts)
        text += "tape of item " + std::to_string(told.item) + " [" + told.label + "] [" +
                told.facts.kind + "] [" + told.facts.location + "] [" + told.facts.loanTo + "] [" +
                told.facts.loanSince + "] [" + told.facts.loanDue + "]\n";
    return text;
}
