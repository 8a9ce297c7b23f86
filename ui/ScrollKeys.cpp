/*
 * Finds the key's table entry, refuses when position is at or past its limit, and otherwise moves
 * and clamps.
 */
#include "ui/ScrollKeys.h"

#include <algorithm>

ScrollResult Scroll(std::span<const ScrollKey> keys, int code, int& position) {
    for (const ScrollKey& key : keys) {
        if (key.code != code) continue;
        // With step 20 and limit 50, position 45 moves to 50 and the next press is refused.
        const bool refused = key.step > 0   ? position >= key.limit
                             : key.step < 0 ? position <= key.limit
                                            : position == key.limit;
        if (refused) return ScrollResult::Refused;
        if (key.step > 0)
            position = std::min(position + key.step, key.limit);
        else if (key.step < 0)
            position = std::max(position + key.step, key.limit);
        else
            position = key.limit;
        return ScrollResult::Moved;
    }
    return ScrollResult::NotAScrollKey;
}
