// The shell's commands beside the full-screen program on the same data: the same order,
// the same listing on the same printer, the directory lock between the program and the
// commands that write, and whole inventories read by those that only read.

#include "platform/Cp437.h"
#include "tests/cli/RunTapolog.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/print/ExpectedListing.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace XtermKeys;

// Runs a shell command and the full-screen program on one directory of records and holds their
// results against each other. Each test writes the records to the fixture's directory and first
// runs the shell commands whose output it will compare. Only then does it start the full-screen
// program, since a running one holds the directory and an import beside it is refused. What the
// list view shows, or what F2 sends to the queue, must then match what the shell gave.
class ShellBeside : public TapologInTerminal {
  protected:
    // Starts the full-screen program in another directory, on this one through -C.
    void StartElsewhere(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        TerminalSession::Options options(elsewhere.Path());
        options.arguments = {"-C", dir.Path().string()};
        options.environment = environment;
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
        ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    }
    TempDir elsewhere;
};

TEST_F(ShellBeside, ListIsInTheListViewsOrderAndARunningProgramHoldsTheDirectory) {
    // Starring keys with many ties, so that the Shell sort's order among equals shows.
    const char* stars[] = {"Bo", "Al", "Bo", "Cy", "Al", "Bo", "Al", "Cy", "Bo", "Al", "Di"};
    std::vector<InventoryRecord> records;
    for (int r = 1; r <= 11; ++r)
        records.push_back(MakeRecord({{Field::ShowTitle, "Item " + std::to_string(r)},
                                      {Field::Starring, stars[r - 1]},
                                      {Field::Comments, std::to_string(r).insert(0, 1, '#')}}));
    WriteRecords(records);
    const ProgramOutcome listed = RunTapologIn(
        elsewhere.Path(), "-C '" + dir.Path().string() + "' list --sort starring --format csv");
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> shellOrder = LastColumn(listed.out);
    ASSERT_EQ(shellOrder.size(), 11u) << listed.out;

    ASSERT_NO_FATAL_FAILURE(StartElsewhere());
    Press(Enter, 11, 32, "All items");
    Press(Enter, 10, 32, "Sort by:");
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(13, 32));
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(14, 32));
    Press(Enter, 1, 68, "   1 of   11");
    std::vector<std::string> screenOrder;
    for (int position = 1; position <= 11; ++position) {
        if (position > 1) {
            char counter[16];
            std::snprintf(counter, sizeof counter, "%4d of   11", position);
            Press(Down, 1, 68, counter);
        }
        const std::string comment = session->Text(21, 4, 3);
        screenOrder.push_back(comment.substr(0, comment.find(' ')));
    }
    EXPECT_EQ(shellOrder, screenOrder);

    // While it runs, the shell's writers are refused and the data file stays as it is.
    WriteFileBytes(elsewhere.Path() / "in.csv", "Show Title\nMars\n");
    const ProgramOutcome refused =
        RunTapologIn(elsewhere.Path(), "-C '" + dir.Path().string() + "' import '" +
                                           (elsewhere.Path() / "in.csv").string() + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("another Tapolog is already running"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(DataFile()), RecordBytes(records));
}

// Exports run one after another while the program adds, changes and deletes: each is the
// export of one of the inventories the session went through, never a mix of two.
TEST_F(ShellBeside, ExportsBesideASessionThatWritesAreEachAWholeInventory) {
    std::vector<InventoryRecord> records;
    for (int r = 1; r <= 300; ++r)
        records.push_back(MakeRecord({{Field::ShowTitle, "Item " + std::to_string(1000 + r)},
                                      {Field::Comments, std::to_string(r).insert(0, 1, '#')}}));
    WriteRecords(records);
    std::vector<std::string> states{ReadFileBytes(DataFile())};
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());

    std::atomic<bool> done{false};
    std::vector<ProgramOutcome> exports;
    std::thread exporting([&] {
        while (!done) exports.push_back(RunTapologIn(dir.Path(), "export --quiet"));
    });
    // The list view sorted by title: Item 1001 first.
    ListAllItemsByTitle("   1 of  300");
    Press(F4, 25, 2, "Highlight the field you wish to modify and press ");
    Press(Enter, 23, 2, "Enter the modified data below--");
    session->Send("Changed");
    ASSERT_TRUE(session->WaitForText(25, 4, "Changed ")) << session->ScreenText();
    Press(Enter, 23, 6, "Note:  This list has been modified");
    states.push_back(ReadFileBytes(DataFile()));
    Press(Down, 1, 68, "   2 of  300");
    ASSERT_NO_FATAL_FAILURE(AskToDelete());
    Press("y", 1, 36, "Main Menu");
    states.push_back(ReadFileBytes(DataFile()));
    ASSERT_NO_FATAL_FAILURE(MoveDownTo(10));
    ASSERT_NO_FATAL_FAILURE(AddItem({"Added"}));
    states.push_back(ReadFileBytes(DataFile()));
    // While it still runs, the writers stay refused.
    const ProgramOutcome refused = RunTapologIn(dir.Path(), "undo");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("another Tapolog is already running"), std::string::npos)
        << refused.err;
    done = true;
    exporting.join();
    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Down));
    ASSERT_EQ(std::set<std::string>(states.begin(), states.end()).size(), 4u)
        << "each step changed the file";

    // Each state's own export, made in a directory of its own.
    std::set<std::string> wholes;
    for (const std::string& state : states) {
        TempDir alone;
        WriteFileBytes(alone.Path() / "Tapolog.Dat", state);
        const ProgramOutcome exported = RunTapologIn(alone.Path(), "export --quiet");
        ASSERT_EQ(exported.status, 0) << exported.err;
        wholes.insert(exported.out);
    }
    ASSERT_GT(exports.size(), 4u);
    for (std::size_t i = 0; i < exports.size(); ++i) {
        SCOPED_TRACE("export " + std::to_string(i + 1) + " of " + std::to_string(exports.size()));
        EXPECT_EQ(exports[i].status, 0) << exports[i].err;
        EXPECT_TRUE(wholes.count(exports[i].out)) << exports[i].out.substr(0, 400);
    }
}

TEST_F(ShellBeside, PrintSendsTheListingThatF2Sends) {
    const std::unique_ptr<CupsScheduler> started = StartCupsScheduler();
    if (!started) return;
    CupsScheduler& scheduler = *started;
    std::vector<InventoryRecord> records;
    for (std::size_t i = 0; i < 5; ++i) records.push_back(expected::Items[i].Record());
    WriteRecords(records);
    // The full-screen program gets the same two variables below, so both jobs land in one queue.
    const std::string environment = "CUPS_SERVER='" + scheduler.Server() + "' PRINTER=test";

    const ProgramOutcome printed =
        RunTapologIn(dir.Path(), "print --sort show", "", "", environment);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_TRUE(printed.out.empty());
    // The shell's job must have arrived before F2 sends another: that makes it documents[0] and
    // the F2 listing documents[1].
    ASSERT_EQ(scheduler.WaitForDocuments(1).size(), 1u) << scheduler.Log();
    const ProgramOutcome listed = RunTapologIn(dir.Path(), "list --format text");
    ASSERT_EQ(listed.status, 0) << listed.err;

    ASSERT_NO_FATAL_FAILURE(
        StartElsewhere({{"CUPS_SERVER", scheduler.Server()}, {"PRINTER", "test"}}));
    ListAllItemsByTitle("   1 of    5");
    Press(F2, 25, 2, "Print ");
    Press(Enter, 25, 2, "Ready your printer and press  ENTER ");
    Press(Enter, 25, 4, " Scroll");
    const std::vector<std::string> documents = scheduler.WaitForDocuments(2);
    ASSERT_EQ(documents.size(), 2u) << scheduler.Log();

    // Page headers carry the time of printing, which may differ by a minute between the runs, so
    // the stamps are left out of the comparison.
    EXPECT_EQ(WithoutStamps(documents[0]), WithoutStamps(documents[1]));
    EXPECT_EQ(WithoutStamps(listed.out), WithoutStamps(documents[1]));
    EXPECT_NE(documents[0].find("\f"), std::string::npos) << "five items take two pages";
    EXPECT_EQ(scheduler.Titles()[0], scheduler.Titles()[1]);

    // A printer that is not there is one line and status 1.
    const ProgramOutcome missing =
        RunTapologIn(elsewhere.Path(), "-C '" + dir.Path().string() + "' print", "", "",
                     "CUPS_SERVER='" + scheduler.Server() + "' PRINTER=nowhere");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(LineCount(missing.err), 1) << missing.err;
}

} // namespace
