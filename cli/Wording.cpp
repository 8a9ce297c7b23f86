/*
 * Joins names into a sentence's list and fills lines of text word by word.
 */
#include "cli/Wording.h"

#include <vector>

std::string JoinedWith(std::span<const std::string> names, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (i + 1 == names.size())
                text.append(" ").append(last).append(" ");
            else
                text += ", ";
        }
        text += names[i];
    }
    return text;
}

std::string WrappedAt(std::string_view text, std::size_t width) {
    std::string wrapped;
    std::size_t lineStart = 0; // where the line being filled begins in wrapped
    std::size_t at = 0;
    while (at < text.size()) {
        // Blanks are dropped here and a single one is put back between words, so runs of them
        // collapse and no line starts or ends with one.
        if (text[at] == '\n' || text[at] == ' ') {
            if (text[at] == '\n') {
                wrapped += '\n';
                lineStart = wrapped.size();
            }
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string_view word = text.substr(at, end - at);
        if (wrapped.size() > lineStart) {
            // The 1 is the blank before the word: at width 56, a line of 50 still takes a word of
            // 5 but not one of 6.
            if (wrapped.size() - lineStart + 1 + word.size() > width) {
                wrapped += '\n';
                lineStart = wrapped.size();
            } else {
                wrapped += ' ';
            }
        }
        wrapped += word;
        at = end;
    }
    return wrapped;
}

std::string ChoicesWithDefault(std::span<const std::string> names) {
    std::vector<std::string> told(names.begin(), names.end());
    // An empty list has no front to mark. The names were copied, so the caller's stay unmarked.
    if (!told.empty()) told.front() += " (the default)";
    return JoinedWith(told, "or");
}
