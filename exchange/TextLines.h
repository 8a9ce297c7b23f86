#pragma once
// The line of a place in a text, for the readers whose parser tells only offsets (the XML
// of Tellico, GCstar and CLZ).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line feeds in the text. The XML readers count every byte of their text once for the
// lines of its elements, so the count goes sixteen bytes at a time where it can.
inline std::size_t CountLineFeeds(std::string_view text) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    while (end - at >= 16) {
        // Up to 255 blocks summed byte by byte, then the bytes' sums added up.
        __m128i sums = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && end - at >= 16; ++blocks, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, feed));
        }
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(total)) +
                 static_cast<std::size_t>(_mm_extract_epi16(total, 4));
    }
#endif
    return count + static_cast<std::size_t>(std::count(at, end, '\n'));
}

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
        line += static_cast<int>(CountLineFeeds(text.substr(counted, to - counted)));
        counted = to;
        return line;
    }

  private:
    std::string_view text;
    std::size_t counted = 0;
    int line = 1;
};
