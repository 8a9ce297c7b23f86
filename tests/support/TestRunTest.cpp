// The test run itself: a script that outlives the program fails the test, so no check can
// be queued where it never runs.

#include "app/MainMenu.h"
#include "tests/support/TestRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Past the title page, onto "Quit program..." (one down from "Add item to inventory",
// where the menu opens on an empty inventory), and yes.
void QuitFromTheMainMenu(TestMachine& machine) {
    machine.Char(' ').Ext(Scan::Down).Char(13).Char('Y');
}

TEST(TestRun, AScriptUsedUpByTheQuitPasses) {
    TestRun run;
    QuitFromTheMainMenu(run.machine);
    run.Run();
    EXPECT_TRUE(run.quit);
}

TEST(TestRun, KeysLeftAfterTheQuitFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestRun run;
            QuitFromTheMainMenu(run.machine);
            run.machine.Char(' ');
            run.Run();
        },
        "key script was used up");
}

TEST(TestRun, ACheckLeftAfterTheQuitFailsTheTestAndNeverRuns) {
    static bool ran; // the statement below may name no local variable
    ran = false;
    EXPECT_NONFATAL_FAILURE(
        {
            TestRun run;
            QuitFromTheMainMenu(run.machine);
            run.machine.Check([] { ran = true; });
            run.Run();
        },
        "key script was used up");
    EXPECT_FALSE(ran);
}

TEST(TestRun, RunFromFailsTheSameWay) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestRun run;
            QuitFromTheMainMenu(run.machine);
            run.machine.Char(' ');
            run.RunFrom(Screen{ShowTitlePage});
        },
        "key script was used up");
}

// A screen that fails as soon as it is entered.
Screen FailAtOnce(Tapolog&) {
    throw std::runtime_error("the disk is gone");
}

TEST(TestRun, KeysLeftWhenTheRunEndsByAnErrorFailTheTestAndTheErrorGoesOn) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestRun run;
            run.machine.Char(' ');
            EXPECT_THROW(run.RunFrom(Screen{FailAtOnce}), std::runtime_error);
        },
        "key script was used up");
}

} // namespace
