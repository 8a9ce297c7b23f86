// The CUPS printer against a real scheduler: a throw-away cupsd with a capturing queue.

#include "browse/ListView.h"
#include "platform/Cp437.h"
#include "platform/cups/CupsPrinter.h"
#include "print/PrintList.h"
#include "tests/cli/RunTapolog.h"
#include "tests/print/ExpectedListing.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

// Keeps an environment variable as it was around a test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> saved;
};

class CupsPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scheduler = StartCupsScheduler();
        if (!scheduler) return;
        cupsSetServer(scheduler->Server().c_str());
    }
    void TearDown() override { cupsSetServer(nullptr); }

    void Send(CupsPrinter& printer, const std::string& bytes) {
        for (char byte : bytes) ASSERT_TRUE(printer.Send(static_cast<std::uint8_t>(byte)));
    }

    ScopedEnv lpdest{"LPDEST", nullptr};
    ScopedEnv printerName{"PRINTER", "test"};
    std::unique_ptr<CupsScheduler> scheduler;
};

TEST_F(CupsPrinterTest, JobArrivesAsUtf8WithLineEndsAndFormFeedsKept) {
    auto printer = std::make_unique<CupsPrinter>();
    ASSERT_TRUE(printer->Open("Tapolog: Caf\x82 list")) << scheduler->Log();
    // Rules, an accented letter, CR LF, a form feed and a last line without an end, which
    // the closing of the job must still deliver.
    Send(*printer, "\xc4\xc4\xc4\r\n\xb0\xb0\r\nCaf\x82\r\n\f\r\nEnd of Listing--  ");
    printer->Close();
    EXPECT_GT(printer->JobId(), 0);
    EXPECT_EQ(printer->PrinterName(), "test");
    EXPECT_EQ(printer->Problem(), "");
    const auto documents = scheduler->WaitForDocuments(1);
    ASSERT_EQ(documents.size(), 1u) << scheduler->Log();
    EXPECT_EQ(documents[0], "───\r\n░░\r\nCafé\r\n\f\r\nEnd of Listing--  ");
    EXPECT_EQ(scheduler->Titles().at(0), "Tapolog: Café list");
}

TEST_F(CupsPrinterTest, NoSuchDestinationOrAStoppedSchedulerIsAPrinterProblem) {
    std::optional<ScopedEnv> printer;
    struct Case {
        const char* name;
        std::function<void()> makeUnreachable;
        std::string problem; // what the printing system says
    };
    // The stopped scheduler comes last: it stays stopped.
    const Case cases[] = {
        {"no such destination", [&] { printer.emplace("PRINTER", "no-such-queue"); },
         "printer 'no-such-queue' does not exist"},
        {"stopped scheduler",
         [&] {
             printer.reset();
             scheduler->Stop();
         },
         "the printing service is not running (nothing answers at " + scheduler->Server() + ")"},
    };
    for (const Case& c : cases) {
        c.makeUnreachable();
        auto port = std::make_unique<CupsPrinter>();
        EXPECT_FALSE(port->Open("Tapolog: nothing")) << c.name;
        EXPECT_EQ(port->Problem(), c.problem) << c.name;
        EXPECT_FALSE(port->Send('x')) << c.name;
        port->Close();
    }
}

// The shell's print says where the job went, or why there is none, in one line.
TEST_F(CupsPrinterTest, ThePrintCommandTellsTheJobOrTheReason) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")}));
    const std::string server = "CUPS_SERVER='" + scheduler->Server() + "' ";
    const ProgramOutcome sent = RunTapologIn(dir.Path(), "print", "", "", server + "PRINTER=test");
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_TRUE(sent.err.starts_with("tapolog: sent 2 items to printer 'test' as job "))
        << sent.err;
    EXPECT_EQ(LineCount(sent.err), 1) << sent.err;
    const ProgramOutcome nowhere =
        RunTapologIn(dir.Path(), "print", "", "", server + "PRINTER=nowhere");
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "tapolog: the listing was not printed: printer 'nowhere' does not "
                           "exist\n");
}

// A scheduler that takes the connection and then never answers is given up on, rather
// than keeping the user waiting for ever.
TEST_F(CupsPrinterTest, FrozenSchedulerIsAPrinterProblem) {
    scheduler->Freeze();
    // Should the printer wait for ever, the scheduler is killed after a while so that the
    // test fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog([&, pid = scheduler->Pid()] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) {
            rescued = true;
            ::kill(pid, SIGKILL);
        }
    });
    auto port = std::make_unique<CupsPrinter>();
    EXPECT_FALSE(port->Open("Tapolog: nothing"));
    port->Close();
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "the printer waited on a scheduler that never answers";
}

// The scheduler ends in the middle of a job: the next line or so fails to send, so the
// listing stops soon after rather than pages later.
TEST_F(CupsPrinterTest, SchedulerEndingDuringTheJobFailsTheSend) {
    auto port = std::make_unique<CupsPrinter>();
    ASSERT_TRUE(port->Open("Tapolog: cut short"));
    Send(*port, "first line\r\n");
    scheduler->Stop();
    int lines = 0;
    bool failed = false;
    while (!failed && lines < 3) {
        for (char byte : std::string("another line\r\n"))
            if (!port->Send(static_cast<std::uint8_t>(byte))) failed = true;
        ++lines;
    }
    EXPECT_TRUE(failed) << "still sending after " << lines << " lines";
    EXPECT_FALSE(port->Send('x')) << "a failed job stays failed";
    port->Close();
    EXPECT_FALSE(port->Open("Tapolog: again"));
}

// A machine that is the test machine in all but its printer, which is the CUPS one.
class CupsTestMachine final : public Machine {
  public:
    explicit CupsTestMachine(TestMachine& test)
        : test(test), printer(std::make_unique<CupsPrinter>()) {}
    void Present(const TextScreen& screen) override { test.Present(screen); }
    void PollKeys(std::vector<KeyEvent>& into) override { test.PollKeys(into); }
    void WaitForKeys() override { test.WaitForKeys(); }
    void Play(SoundName name, std::span<const Tone> tones) override { test.Play(name, tones); }
    void Sleep(double ticks) override { test.Sleep(ticks); }
    LockState Locks() override { return test.Locks(); }
    void ClearLocks() override { test.ClearLocks(); }
    bool PrinterOpen(const char* title) override { return printer->Open(title); }
    bool PrinterSend(std::uint8_t byte) override { return printer->Send(byte); }
    bool PrinterClose() override { return printer->Close(); }
    DateTime Now() override { return test.Now(); }

  private:
    TestMachine& test;
    std::unique_ptr<CupsPrinter> printer;
};

// The listing of the program, printed through the scheduler: what the queue receives is
// the page format, glyph for glyph.
TEST_F(CupsPrinterTest, ListingsOfTheProgramArriveWholeAsUtf8) {
    using namespace expected;
    TempDir dir;
    std::string file;
    for (int i = 0; i < 5; ++i) {
        const InventoryRecord record = Items[static_cast<std::size_t>(i)].Record();
        file.append(record.begin(), record.end());
    }
    WriteFileBytes(dir.Path() / "Tapolog.Dat", file);
    TestMachine test;
    test.clock = Clock;
    CupsTestMachine machine(test);
    Tapolog t(machine, dir.Path(), {});
    StartUp(t);
    t.list.ItemList = {1, 2, 3, 4};
    t.list.ListCount = 4;
    t.list.ListPosition = 2;
    t.list.ListTitle = "All items, sorted by Show Title";

    test.Key(Enter).Key(Enter);           // All
    test.Key(Down).Key(Enter).Key(Enter); // Just
    for (int listing = 0; listing < 2; ++listing) {
        t.print.PageNumber = 1;
        EXPECT_EQ(PrintList(t).enter, &ResumeListView);
    }
    const auto documents = scheduler->WaitForDocuments(2);
    ASSERT_EQ(documents.size(), 2u) << scheduler->Log();
    EXPECT_EQ(documents[0], Cp437ToUtf8ForPrinter(ExpectedAll(4)));
    EXPECT_EQ(
        documents[1],
        Cp437ToUtf8ForPrinter(PageTop(1, "Single Item Listing--   1 of 5 items currently on file") +
                              Block(Items[1]) + EndOfListing));
    EXPECT_EQ(scheduler->Titles(),
              (std::vector<std::string>{"Tapolog: All items, sorted by Show Title",
                                        "Tapolog: All items, sorted by Show Title"}));
    EXPECT_EQ(test.CountSounds(SoundName::Alarm), 0);

    // With the scheduler gone the same print is a printer problem and nothing more arrives.
    scheduler->Stop();
    test.Key(Enter).Key(Enter).Char('x');
    t.print.PageNumber = 1;
    EXPECT_EQ(PrintList(t).enter, &ResumeListView);
    EXPECT_EQ(test.CountSounds(SoundName::Alarm), 2);
    EXPECT_EQ(ScreenText(test.Shown(), 25, 15, 38), "There's a problem with the printer--  ");
    EXPECT_TRUE(test.ScriptDone());
}

} // namespace
