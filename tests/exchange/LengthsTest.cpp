// Lengths as people write them, read as minutes; plain minutes and what is no length are
// left as they are.

#include "exchange/Lengths.h"

#include <gtest/gtest.h>

namespace {

TEST(MinutesOfLength, ReadsHoursAndMinutesInEveryCommonForm) {
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {
        {"2:22", 142},
        {" 2:22 ", 142},
        {"0:45", 45},
        {"1:30:29", 90},
        {"1:30:30", 91}, // seconds to the nearest minute
        {"142 min", 142},
        {"142min", 142},
        {"142 Min.", 142},
        {"142 minutes", 142},
        {"90 Minuten", 90},
        {"2 h 22 min", 142},
        {"2h22m", 142},
        {"2h22", 142},
        {"2 Std. 5 Min.", 125},
        {"2 hrs, 10 mins", 130},
        {"1 h", 60},
        {"90'", 90},
        {"90\xE2\x80\xB2", 90},
        {"1h 30' 40\"", 91},
        {"PT2H22M", 142},
        {"pt142m", 142},
        {"PT1H30M29S", 90},
        {"PT2H", 120},
        // Plain minutes are stored as they are.
        {"142", std::nullopt},
        // No length, or none the field can hold: left for the field to take or refuse.
        {"", std::nullopt},
        {"n/a", std::nullopt},
        {"about 90", std::nullopt},
        {"2:5", std::nullopt},
        {"2:60", std::nullopt},
        {"2:22 pm", std::nullopt},
        {"2 h 75 min", std::nullopt},
        {"22 min 2 h", std::nullopt},
        {"2 h 22 min 3 h", std::nullopt},
        {"142 kg", std::nullopt},
        {"90 min.x", std::nullopt},
        {"PT", std::nullopt},
        {"PT2M2H", std::nullopt},
        {"PT2X", std::nullopt},
        {"17:00", std::nullopt}, // 1,020 minutes: more than the field holds
        {"99999999999 min", std::nullopt},
        {"1000 min", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MinutesOfLength(c.text), c.minutes) << c.text;
}

} // namespace
