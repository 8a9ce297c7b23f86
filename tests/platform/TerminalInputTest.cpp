/*
 * Checks how the escape delay is read from a setting's text, and how keys meant for the terminal
 * layer are taken out of the typed keys before the program sees them.
 */
#include "platform/terminal/TerminalInput.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalInput, EscapeDelayIsEscdelayInMillisecondsOrFifty) {
    struct Case {
        const char* value;
        int ms;
    };
    // Only a whole string of digits from 0 to 10000 counts; a sign, a leading space or a trailing
    // unit gives the default of 50.
    const Case cases[] = {
        {nullptr, 50}, {"", 50},   {"100", 100}, {"0", 0},    {"10000", 10000},
        {"10001", 50}, {"-5", 50}, {"25ms", 50}, {" 25", 50}, {"fast", 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeDelayMs(c.value), c.ms) << (c.value ? c.value : "unset");
}

TEST(TerminalInput, CtrlLAndCtrlZNeverReachTheProgramAndQQuitsOnlyAtTheSizeNotice) {
    // Alt+L and extended key 12 carry the same number as Ctrl+L (12), yet both must stay in the
    // list.
    KeyEvent altL = KeyEvent::Char(12);
    altL.alt = true;
    std::vector<KeyEvent> keys = {
        KeyEvent::Char('a'), KeyEvent::Char(12), KeyEvent::Char(26), KeyEvent::Char('q'), altL,
        KeyEvent::Ext(12)};
    const TerminalKeys typed = TakeTerminalKeys(keys, false);
    EXPECT_TRUE(typed.repaint);
    EXPECT_FALSE(typed.quit);
    EXPECT_EQ(keys, (std::vector<KeyEvent>{KeyEvent::Char('a'), KeyEvent::Char('q'), altL,
                                           KeyEvent::Ext(12)}));

    // The 3 is Ctrl+C.
    for (int quit : {int('q'), int('Q'), 3}) {
        std::vector<KeyEvent> atNotice = {KeyEvent::Char('x'),
                                          KeyEvent::Char(static_cast<std::uint8_t>(quit))};
        EXPECT_TRUE(TakeTerminalKeys(atNotice, true).quit) << int(quit);
    }
    std::vector<KeyEvent> other = {KeyEvent::Char('x'), KeyEvent::Ext(16)}; // Alt+Q
    EXPECT_FALSE(TakeTerminalKeys(other, true).quit);
}

} // namespace
