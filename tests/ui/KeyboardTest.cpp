/*
 * Checks how the F1 and Esc traps cut into the reading of keys: when a handler runs, which keys it
 * takes and which ones are left for the screen it interrupted. Each test first scripts the keys on
 * a test machine, then reads through GetKey, Wait or a step point and looks at what came out. The
 * fixture installs both handlers but arms neither, so a test arms the trap it is about.
 */
#include "platform/test/TestMachine.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

namespace {

// Thrown by the Esc handler, so a test can tell a trap that fired from a GetKey that returned a
// key.
struct EscFired {};

struct KeyboardTest : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
    int helpRuns = 0;
    std::vector<int> keysSeenByHelp;
    void SetUp() override {
        pc.keyboard.InstallF1([this] {
            ++helpRuns;
            // Disarmed while the viewer reads, so that F1 pressed there does not open help inside
            // help; armed again at the end, so that the next F1 works.
            pc.keyboard.DisarmF1();
            GetKey(pc); // a viewer reads its own keys
            keysSeenByHelp.push_back(pc.KeyCode);
            pc.keyboard.ArmF1();
        });
        pc.keyboard.InstallEsc([] { throw EscFired{}; });
    }
};

TEST_F(KeyboardTest, ArmedF1RunsTheHandlerWhateverModifierAndNeverReachesGetKey) {
    pc.keyboard.ArmF1();
    // One GetKey goes through the whole script: each F1 variant runs the handler, which takes the
    // 'h' behind it, and after four rounds the read returns 'k'.
    for (std::uint8_t scan : {Scan::F1, Scan::ShiftF1, Scan::CtrlF1, Scan::AltF1}) {
        machine.Ext(scan).Char('h'); // 'h' is read by the handler
    }
    machine.Char('k');
    GetKey(pc);
    EXPECT_EQ(helpRuns, 4);
    EXPECT_EQ(keysSeenByHelp, (std::vector<int>{'h', 'h', 'h', 'h'}));
    EXPECT_EQ(pc.KeyCode, 'k');
}

TEST_F(KeyboardTest, KeysTypedWithF1NeverReachTheInterruptedScreen) {
    pc.keyboard.ArmF1();
    // Keys that arrive together with F1 are type-ahead for the viewer, whose GetKey
    // discards them, as on the PC; the interrupted screen sees none of them.
    machine.Keys({KeyEvent::Ext(Scan::F1), KeyEvent::Char('1'), KeyEvent::Char('2')});
    machine.Char('3');
    machine.Char('4');
    GetKey(pc);
    EXPECT_EQ(keysSeenByHelp, (std::vector<int>{'3'}));
    EXPECT_EQ(pc.KeyCode, '4');
}

TEST_F(KeyboardTest, KeysArrivingBeforeATrapKeyAreReadFirst) {
    pc.keyboard.ArmF1();
    machine.Keys({KeyEvent::Char('a'), KeyEvent::Ext(Scan::F1)});
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'a');
    EXPECT_EQ(helpRuns, 0) << "help waits for the next key read";
    // The F1 left from the first batch fires in this second read; the handler takes 'h' and the
    // caller gets 'k'.
    machine.Char('h').Char('k');
    GetKey(pc);
    EXPECT_EQ(helpRuns, 1);
    EXPECT_EQ(keysSeenByHelp, std::vector<int>{'h'});
    EXPECT_EQ(pc.KeyCode, 'k');

    pc.keyboard.ArmEsc();
    machine.Keys({KeyEvent::Char('b'), KeyEvent::Char(27), KeyEvent::Char('c')});
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'b');
    EXPECT_THROW(GetKey(pc), EscFired);
}

TEST_F(KeyboardTest, AtAStepPointATrapKeyFiresAtOnce) {
    // Nobody reads keys during a long operation: the keys before F1 do not hold it back.
    pc.keyboard.ArmF1();
    machine.KeysWhileBusy({KeyEvent::Char('a'), KeyEvent::Ext(Scan::F1)});
    machine.Char('h');
    pc.keyboard.StepPoint();
    EXPECT_EQ(helpRuns, 1);
}

TEST_F(KeyboardTest, PastedKeysNeverFireATrap) {
    pc.keyboard.ArmF1();
    pc.keyboard.ArmEsc();
    // With pastes taken, Wait hands out pasted keys too, so both events below can be seen arriving
    // as plain keys.
    pc.keyboard.TakePaste(true);
    for (KeyEvent key : {KeyEvent::Ext(Scan::F1), KeyEvent::Char(27)}) {
        key.pasted = true;
        machine.Key(key);
    }
    EXPECT_EQ(pc.keyboard.Wait().scan, Scan::F1);
    EXPECT_EQ(pc.keyboard.Wait().character, 27);
    EXPECT_EQ(helpRuns, 0);
}

TEST_F(KeyboardTest, F1SwitchedOffArrivesAsKey59) {
    pc.keyboard.DisarmF1();
    machine.Ext(Scan::F1);
    GetKey(pc);
    // An extended key shows in KeyCode as its scan code, which for F1 is 59.
    EXPECT_EQ(pc.KeyCode, 59);
    EXPECT_EQ(helpRuns, 0);
}

TEST_F(KeyboardTest, HeldF1RunsOnceWhenReleased) {
    pc.keyboard.ArmF1();
    pc.keyboard.HoldF1();
    // Two presses during the hold are remembered as one, so the release runs the handler once and
    // a single 'h' is enough.
    machine.KeysWhileBusy({KeyEvent::Ext(Scan::F1), KeyEvent::Ext(Scan::F1)});
    machine.Char('h');
    pc.keyboard.StepPoint();
    EXPECT_EQ(helpRuns, 0);
    pc.keyboard.ReleaseF1();
    EXPECT_EQ(helpRuns, 1);
    EXPECT_TRUE(pc.keyboard.F1Armed());
    // A second hold and release shows that the remembered press was used up by the first release.
    pc.keyboard.HoldF1();
    pc.keyboard.ReleaseF1();
    EXPECT_EQ(helpRuns, 1) << "nothing pressed, nothing opened";
}

TEST_F(KeyboardTest, F1ArrivingAtTheReleaseOpensOnceAndAForgottenHoldNeverFires) {
    pc.keyboard.ArmF1();
    pc.keyboard.HoldF1();
    machine.KeysWhileBusy({KeyEvent::Ext(Scan::F1)}); // taken in by the release itself
    machine.Char('h');
    pc.keyboard.ReleaseF1();
    EXPECT_EQ(helpRuns, 1);

    pc.keyboard.HoldF1();
    machine.KeysWhileBusy({KeyEvent::Ext(Scan::F1)});
    pc.keyboard.StepPoint();
    pc.keyboard.DisarmF1(); // the held press is dropped with the hold
    pc.keyboard.HoldF1();
    pc.keyboard.ReleaseF1();
    EXPECT_EQ(helpRuns, 1);
}

TEST_F(KeyboardTest, StepPointsOfLongOperationsHonourArmedF1) {
    pc.keyboard.ArmF1();
    machine.KeysWhileBusy({KeyEvent::Ext(Scan::F1)});
    machine.Char('h');
    pc.keyboard.StepPoint();
    EXPECT_EQ(helpRuns, 1);
}

TEST_F(KeyboardTest, ArmedEscFiresOnlyWithoutModifiersAndLocks) {
    struct Case {
        const char* name;
        KeyEvent key;
        LockState locks;
        bool fires;
    };
    KeyEvent altEsc = KeyEvent::Char(27);
    altEsc.alt = true;
    const Case cases[] = {
        {"plain Esc", KeyEvent::Char(27), {}, true},
        {"Caps Lock on", KeyEvent::Char(27), {true, false}, false},
        {"Num Lock on", KeyEvent::Char(27), {false, true}, false},
        {"Alt held", altEsc, {}, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own machine and Pc, so that no key or lock state carries over from the
        // row before.
        TestMachine m;
        Pc p{m};
        p.keyboard.InstallEsc([] { throw EscFired{}; });
        p.keyboard.ArmEsc();
        m.locks = c.locks;
        m.Key(c.key);
        bool fired = false;
        try {
            GetKey(p);
        } catch (const EscFired&) {
            fired = true;
        }
        EXPECT_EQ(fired, c.fires) << c.name;
        // KeyCode is checked only where GetKey returned; when the handler throws, the read
        // delivers no key.
        if (!fired) {
            EXPECT_EQ(p.KeyCode, 27) << c.name << ": an ordinary Esc";
        }
    }
}

TEST_F(KeyboardTest, EscNotArmedIsAnOrdinaryKey) {
    // The handler is installed but not armed; if it ran, its exception would leave GetKey and fail
    // the test.
    machine.Char(27);
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 27);
}

// A character nothing stands in for is a key only for a field being edited: a menu or a
// "press any key" never sees it.
TEST_F(KeyboardTest, ACharacterNothingStandsInForIsNoKeyOutsideAField) {
    KeyEvent lacking;
    lacking.lacking = true;
    // GetKey passes over the lacking event and waits on, so one read already gives 'y'.
    machine.Key(lacking).Char('y');
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'y');
}

} // namespace
