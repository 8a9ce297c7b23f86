#pragma once
// The line of a place in a text, for the readers whose parser tells only offsets (the XML
// of Tellico, GCstar and CLZ).

#include <algorithm>
#include <cstddef>
#include <string_view>

// Counts lines once through the text as the places come in order; a place before the last
// one asked for is counted again from the start.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text(text) {}
    int LineOf(std::ptrdiff_t offset) {
        const std::size_t to =
            std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
        if (to < counted) {
            counted = 0;
            line = 1;
        }
        line += static_cast<int>(std::count(text.begin() + counted, text.begin() + to, '\n'));
        counted = to;
        return line;
    }

  private:
    std::string_view text;
    std::size_t counted = 0;
    int line = 1;
};
