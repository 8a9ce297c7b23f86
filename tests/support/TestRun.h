#pragma once
// A run of Tapolog on the test machine in a fresh temporary directory, with helpers to
// prepare the data file and to read the screen back.

#include "app/Screen.h"
#include "app/Tapolog.h"
#include "platform/test/TestMachine.h"
#include "store/InventoryRecord.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"
#include "tests/support/ScreenExpect.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TestRun {
    TempDir dir;
    TestMachine machine;
    std::unique_ptr<Tapolog> tapolog;
    // Where the help file is looked for; empty means no help file.
    std::vector<std::filesystem::path> helpSearchPath;
    bool quit = false; // the run ended through the quit command

    std::filesystem::path DataFile() const { return dir.Path() / "Tapolog.Dat"; }
    void WriteRecords(const std::vector<InventoryRecord>& records) const;
    std::vector<InventoryRecord> ReadRecords() const;

    // Builds the program's state in the directory without running anything.
    Tapolog& Make(FileSystem& files = SystemFileSystem());
    // Start-up, title page, main menu ... until the script is over or the user quits.
    // A run that ends (by the quit or by an error) with part of the script unused fails
    // the test: the keys and checks still queued were meant for a program that had ended.
    void Run();
    // Enters the screens from the given one (after StartUp) until the script is over; the
    // script must be used up as in Run.
    void RunFrom(Screen first);
    // Fails the test when keys or checks of the script are still queued.
    void ExpectScriptUsedUp() const;

    // The screen as last presented by the program (what the user saw at the last wait).
    const TextScreen& Shown() const { return machine.Shown(); }
    std::string Text(int row, int column, int length) const;
    std::string Row(int row) const { return Text(row, 1, 80); }
    // Whether the text stands there with every cell in the colours (see ShowsText).
    testing::AssertionResult ShowsText(int row, int column, std::string_view text, int foreground,
                                       int background = 0) const {
        return ::ShowsText(Shown(), row, column, text, foreground, background);
    }
    int Fg(int row, int column) const;
    int Bg(int row, int column) const;
    bool Blink(int row, int column) const;

  private:
    // Runs the body (the program from some point on) as Run and RunFrom describe.
    void RunScript(const std::function<void()>& body);
};
