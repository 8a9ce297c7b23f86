// Printing from the running program to a real CUPS scheduler: a throw-away cupsd whose
// queue keeps what it receives, reached through CUPS_SERVER and PRINTER.

#include "platform/Cp437.h"
#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/print/ExpectedListing.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace XtermKeys;

using namespace expected;

// The date and time lines of a page header for the moment.
std::string Stamp(std::time_t moment) {
    std::tm utc{};
    gmtime_r(&moment, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "Date: %02d-%02d-%04d\r\nTime: %02d:%02d hrs.", utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min);
    return text;
}

// The document with the date and time of every page checked against the moments the
// listing may have been printed at, and then put as the expected listings have them.
std::string WithFixedStamps(std::string document, const std::set<std::string>& moments) {
    const std::string fixed = "Date: 03-07-2024\r\nTime: 09:05 hrs.";
    for (std::size_t at = 0; (at = document.find("Date: ", at)) != std::string::npos;
         at += fixed.size()) {
        const std::string printed = document.substr(at, fixed.size());
        EXPECT_TRUE(moments.count(printed)) << "printed " << testing::PrintToString(printed);
        document.replace(at, fixed.size(), fixed);
    }
    return document;
}

class Printing : public TapologInTerminal {
  protected:
    void SetUp() override {
        scheduler = StartCupsScheduler();
        if (!scheduler) return;

        std::vector<InventoryRecord> records;
        for (std::size_t i = 0; i < 4; ++i) records.push_back(Items[i].Record());
        WriteRecords(records);

        TerminalSession::Options options = Options();
        options.environment = {
            {"CUPS_SERVER", scheduler->Server()}, {"PRINTER", "test"}, {"TZ", "UTC"}};
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
        ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
        // All items, sorted by show title: Apple Orchards, Lighthouses, Mars, Zebra Crossing.
        ListAllItemsByTitle("   1 of    4");
    }

    // Prints the highlighted option, first moving the highlight to the other one if asked,
    // and gives the document that the queue received as job number job.
    std::string PrintAndCapture(bool flip, std::size_t job) {
        Press(F2, 25, 2, "Print ");
        if (flip) {
            // One key at a time: each key read empties the type-ahead first.
            session->Send(Right);
            EXPECT_TRUE(WaitForHighlightAt(25, 27)) << session->ScreenText();
        }
        const std::time_t before = std::time(nullptr);
        Press(Enter, 25, 2, "Ready your printer and press  ENTER ");
        Press(Enter, 25, 4, " Scroll");
        const std::vector<std::string> documents = scheduler->WaitForDocuments(job);
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ(documents.size(), job) << scheduler->Log();
        if (documents.size() < job) return {};
        return WithFixedStamps(documents[job - 1], {Stamp(before), Stamp(after)});
    }

    std::unique_ptr<CupsScheduler> scheduler;
};

TEST_F(Printing, AllAndJustReachThePrinterAsTheirListings) {
    EXPECT_EQ(PrintAndCapture(false, 1),
              Cp437ToUtf8ForPrinter(PageTop(1, AllSummary(4)) + Block(Items[2]) + Block(Items[3]) +
                                    Block(Items[0]) + "\f" + PageTop(2, AllSummary(4)) +
                                    Block(Items[1]) + EndOfListing));
    EXPECT_EQ(session->Text(1, 68, 12), "   1 of    4");

    Press(Down, 1, 68, "   2 of    4");
    EXPECT_EQ(
        PrintAndCapture(true, 2),
        Cp437ToUtf8ForPrinter(PageTop(1, "Single Item Listing--   1 of 4 items currently on file") +
                              Block(Items[3]) + EndOfListing));
    EXPECT_EQ(session->Text(1, 68, 12), "   2 of    4");
    EXPECT_EQ(scheduler->Titles(),
              (std::vector<std::string>{"Tapolog: All items, sorted by Show Title",
                                        "Tapolog: All items, sorted by Show Title"}));
}

TEST_F(Printing, StoppedSchedulerIsAPrinterProblem) {
    scheduler->Stop();
    Press(F2, 25, 2, "Print ");
    Press(Enter, 25, 2, "Ready your printer and press  ENTER ");
    const int bells = session->Bells();
    Press(Enter, 25, 15, "There's a problem with the printer--  Press any key...");
    // The two alarms come in one burst, which the terminal rings once.
    EXPECT_GE(session->Bells() - bells, 1) << "the alarm rings";
    EXPECT_EQ(session->Cell(25, 15).foreground, 12);
    EXPECT_EQ(session->Cell(25, 53).foreground, 6);
    Press("x", 25, 4, " Scroll");
    EXPECT_EQ(session->Text(1, 68, 12), "   1 of    4");
    EXPECT_TRUE(scheduler->Documents().empty());
}

// The printing library is loaded at the first listing: a system without a usable one starts
// as any other and tells of a printer problem when asked to print.
TEST_F(TapologInTerminal, WithoutThePrintingLibraryPrintingIsAPrinterProblem) {
    WriteRecords({Items[0].Record()});
    const TempDir libraries;
    WriteFileBytes(libraries.Path() / "libcups.so.2", "not a shared library\n");
    TerminalSession::Options options = Options();
    options.environment = {{"LD_LIBRARY_PATH", libraries.Path().string()}};
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
    ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    ListAllItemsByTitle("   1 of    1");
    Press(F2, 25, 2, "Print ");
    Press(Enter, 25, 2, "Ready your printer and press  ENTER ");
    Press(Enter, 25, 15, "There's a problem with the printer--  Press any key...");
    Press("x", 25, 4, " Scroll");
    EXPECT_TRUE(session->Running());
}

} // namespace
