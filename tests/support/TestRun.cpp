/*
 * Runs the program against a key script and turns the way it ends into a test result. Run and
 * RunFrom differ only in the body they hand to RunScript, which builds the program if needed, runs
 * the body and checks that the script was used up. A data file or help path has to be in place
 * before the program is built.
 */
#include "tests/support/TestRun.h"

#include <gtest/gtest.h>

void TestRun::WriteRecords(const std::vector<InventoryRecord>& records) const {
    WriteFileBytes(DataFile(), RecordBytes(records));
}

std::vector<InventoryRecord> TestRun::ReadRecords() const {
    return RecordsOf(ReadFileBytes(DataFile()));
}

Tapolog& TestRun::Make(FileSystem& files) {
    tapolog = std::make_unique<Tapolog>(machine, dir.Path(), helpSearchPath, files);
    return *tapolog;
}

void TestRun::Run() {
    RunScript([this] { RunTapolog(*tapolog); });
}

void TestRun::RunFrom(Screen first) {
    RunScript([this, first] {
        StartUp(*tapolog);
        RunScreens(*tapolog, first);
    });
}

void TestRun::RunScript(const std::function<void()>& body) {
    // The bodies dereference tapolog only when called, so building it here is early enough.
    if (!tapolog) Make();
    try {
        body();
        quit = true;
    } catch (const ScriptEnded&) {
    } catch (...) {
        // The rethrow skips the check at the end, so it is made here first.
        ExpectScriptUsedUp(); // the run ended by an error: no key may be left for it either
        throw;
    }
    ExpectScriptUsedUp();
}

void TestRun::ExpectScriptUsedUp() const {
    if (!machine.ScriptDone())
        ADD_FAILURE() << "the program ended before its key script was used up: the keys and "
                         "checks left over never reached it";
}

std::string TestRun::Text(int row, int column, int length) const {
    return ScreenText(Shown(), row, column, length);
}
int TestRun::Fg(int row, int column) const {
    return AttributeForeground(Shown().AttributeAt(row, column));
}
int TestRun::Bg(int row, int column) const {
    return AttributeBackground(Shown().AttributeAt(row, column));
}
bool TestRun::Blink(int row, int column) const {
    return AttributeBlink(Shown().AttributeAt(row, column));
}
