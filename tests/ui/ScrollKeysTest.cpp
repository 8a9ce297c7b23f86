/*
 * Checks Scroll, which looks a key code up in a table and moves a position, passed by reference,
 * by that entry's step as far as its limit. The result tells a move, a refusal at the limit and a
 * key the table does not have apart. A step of 0 stands for a jump straight to the limit;
 * otherwise the sign of the step gives the direction.
 */
#include "ui/PcKey.h"
#include "ui/ScrollKeys.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A list of 30 positions moved through as the screens move through theirs.
constexpr std::array<ScrollKey, 6> Keys{{
    {PcKey::Down, 1, 30},
    {PcKey::Up, -1, 1},
    {PcKey::PgDn, 10, 30},
    {PcKey::PgUp, -10, 1},
    {PcKey::Home, 0, 1},
    {PcKey::End, 0, 30},
}};

// A step that would overshoot is cut to the limit and still counts as a move: PgDn from 25 would
// reach 35 and stops at 30, and PgUp from 5 would reach -5 and stops at 1. A refusal needs no room
// at all in that direction, as with PgDn from 30.
TEST(ScrollKeys, EachKeyMovesByItsStepStopsAtItsLimitAndIsRefusedThere) {
    struct Case {
        const char* name;
        int code;
        int from;
        ScrollResult result;
        int to;
    };
    const Case cases[] = {
        {"one forward", PcKey::Down, 5, ScrollResult::Moved, 6},
        {"one forward onto the limit", PcKey::Down, 29, ScrollResult::Moved, 30},
        {"one forward at the limit", PcKey::Down, 30, ScrollResult::Refused, 30},
        {"one back", PcKey::Up, 5, ScrollResult::Moved, 4},
        {"one back at the limit", PcKey::Up, 1, ScrollResult::Refused, 1},
        {"a page forward", PcKey::PgDn, 5, ScrollResult::Moved, 15},
        {"a page forward stops at the limit", PcKey::PgDn, 25, ScrollResult::Moved, 30},
        {"a page forward at the limit", PcKey::PgDn, 30, ScrollResult::Refused, 30},
        {"a page back", PcKey::PgUp, 25, ScrollResult::Moved, 15},
        {"a page back stops at the limit", PcKey::PgUp, 5, ScrollResult::Moved, 1},
        {"a page back at the limit", PcKey::PgUp, 1, ScrollResult::Refused, 1},
        {"a jump back", PcKey::Home, 17, ScrollResult::Moved, 1},
        {"a jump back from next to the limit", PcKey::Home, 2, ScrollResult::Moved, 1},
        {"a jump back already there", PcKey::Home, 1, ScrollResult::Refused, 1},
        {"a jump forward", PcKey::End, 17, ScrollResult::Moved, 30},
        {"a jump forward already there", PcKey::End, 30, ScrollResult::Refused, 30},
        // Past a limit (a list that became shorter) a key towards it is refused rather
        // than moving back; a jump still lands on its limit.
        {"forward from past the limit", PcKey::Down, 31, ScrollResult::Refused, 31},
        {"a jump from past the limit", PcKey::End, 31, ScrollResult::Moved, 30},
        {"a key not in the table", PcKey::Space, 5, ScrollResult::NotAScrollKey, 5},
        {"Enter is not in the table", PcKey::Enter, 30, ScrollResult::NotAScrollKey, 30},
    };
    for (const Case& c : cases) {
        // Scroll changes its argument, so it gets a copy of the start. The position is checked
        // after refusals and unknown keys too, where it must be unchanged.
        int position = c.from;
        EXPECT_EQ(Scroll(Keys, c.code, position), c.result) << c.name;
        EXPECT_EQ(position, c.to) << c.name;
    }
}

// With one item each limit is 1, so steps and jumps alike have nowhere to go and are refused. An
// empty table instead reports that the key is not a scroll key, which lets a caller treat it as
// any other key.
TEST(ScrollKeys, ASingleItemRefusesEveryMoveAndAnEmptyTableNone) {
    const std::array<ScrollKey, 6> one{{
        {PcKey::Down, 1, 1},
        {PcKey::Up, -1, 1},
        {PcKey::PgDn, 10, 1},
        {PcKey::PgUp, -10, 1},
        {PcKey::Home, 0, 1},
        {PcKey::End, 0, 1},
    }};
    for (const ScrollKey& key : one) {
        int position = 1;
        EXPECT_EQ(Scroll(one, key.code, position), ScrollResult::Refused) << key.code;
        EXPECT_EQ(position, 1);
    }
    int position = 3;
    // Starts at 3 rather than 1, so a position wrongly reset to the first would show.
    EXPECT_EQ(Scroll({}, PcKey::Down, position), ScrollResult::NotAScrollKey);
    EXPECT_EQ(position, 3);
}

} // namespace
