#include "platform/terminal/TerminalSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A tone lasts whole steps of 1/32 tick, rounded half away from zero, and at least one.
TEST(TonesTicks, EachToneTakesWholeStepsOfAThirtySecondTick) {
    struct Case {
        double steps, expected;
    };
    const double below = std::nextafter(0.5, 0.0);
    const Case cases[] = {
        {0, 1},
        {below, 1},
        {0.5, 1},
        {1.49, 1},
        {1.5, 2},
        {2.4999, 2},
        {2.5, 3},
        {-3, 1},
        {0x1p52 + 1, 0x1p52 + 1},
        {std::nextafter(1.5, 0.0), 1},
        {4503599627370495.5, 4503599627370496},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        const Tone tone{800, c.steps / 32};
        EXPECT_EQ(TonesTicks(std::span(&tone, 1)) * 32, c.expected) << c.steps;
        if (!std::isnan(c.steps)) {
            EXPECT_EQ(c.expected, std::max(1.0, std::round(c.steps))) << c.steps;
        }
    }
    // The standard beep's tones add up.
    const std::vector<Tone> tones{{800, 0.25}, {600, 1.0 / 64}, {400, 3}};
    EXPECT_EQ(TonesTicks(tones), 0.25 + 1.0 / 32 + 3);
}

} // namespace
