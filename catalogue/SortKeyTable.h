#pragma once
// The sort keys of a list, all of one width and stored back to back, so that a full list
// of the largest field (9,999 keys of 60 bytes) is one block of about 600 KB.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct SortKeyTable {
    int count = 0; // positions 1..count
    int width = 0; // bytes per key; 0 until a field is chosen
    std::vector<std::uint8_t> bytes;

    // A table of count positions whose keys are not filled in yet.
    void Create(int positions) {
        count = positions;
        width = 0;
        bytes.clear();
    }
    // Gives every position room for a key of keyWidth bytes (blanks until filled in).
    void SetWidth(int keyWidth) {
        width = keyWidth;
        bytes.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(width), ' ');
    }
    std::uint8_t* Key(int position) {
        return bytes.data() +
               static_cast<std::size_t>(position - 1) * static_cast<std::size_t>(width);
    }
    const std::uint8_t* Key(int position) const {
        return bytes.data() +
               static_cast<std::size_t>(position - 1) * static_cast<std::size_t>(width);
    }
    std::string_view KeyText(int position) const {
        return {reinterpret_cast<const char*>(Key(position)), static_cast<std::size_t>(width)};
    }
};
