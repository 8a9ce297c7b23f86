#pragma once
// Moving through a list or a text with keys: a table says for each key how far it moves
// and where it stops, and a key that cannot move any further is refused.

#include <span>

// A step of so many positions no further than limit, or (step 0) a jump to limit.
struct ScrollKey {
    int code;
    int step;
    int limit;
};

enum class ScrollResult { NotAScrollKey, Moved, Refused };

// Applies the key's rule from the table to position. Refused, with nothing moving, when
// the position is already at the key's limit.
ScrollResult Scroll(std::span<const ScrollKey> keys, int code, int& position);
