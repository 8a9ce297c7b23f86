/*
 * Runs the print dialog, the printer prompt and the listing against a scripted machine, and
 * compares the bytes sent with listings built by hand. A test prepares a list through PrintRun,
 * queues keys and screen checks on the machine, and calls Print, which enters PrintList and
 * records how it ended. Two Enters normally lead to paper: the first accepts the highlighted
 * option, the second answers the prompt to ready the printer. Checks run in their place among the
 * keys, so each sees the screen left by the keys queued before it.
 */
#include "browse/ListView.h"
#include "print/PrintList.h"
#include "tests/print/ExpectedListing.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace expected;

// A run that enters the printing straight from a prepared list, as the list view does on
// F2: the list view's legend on row 25 and PageNumber at 1.
struct PrintRun {
    TestRun run;
    Screen next{};
    bool scriptEnded = false;

    // Writes the items to the data file and lists the given record numbers.
    PrintRun(const std::vector<Item>& items, std::vector<std::int32_t> list, int position = 1,
             std::string title = "All items, sorted by Show Title") {
        std::vector<InventoryRecord> records;
        for (const Item& item : items) records.push_back(item.Record());
        // The data file and the clock are set before the program is made and started, so that it
        // starts up with them in place.
        run.WriteRecords(records);
        run.machine.clock = Clock;
        Tapolog& t = run.Make();
        StartUp(t);
        SetList(std::move(list), position, std::move(title));
    }

    Tapolog& T() { return *run.tapolog; }
    TestMachine& M() { return run.machine; }

    // Record numbers and the position both count from 1: with the list {2, 4} and position 2, the
    // item on view is record 4, which is Items[3].
    void SetList(std::vector<std::int32_t> list, int position, std::string title) {
        Tapolog& t = T();
        // The count has to be read before the next line moves the list away.
        t.list.ListCount = static_cast<int>(list.size());
        t.list.ItemList = std::move(list);
        t.list.ListPosition = position;
        t.list.ListTitle = std::move(title);
    }

    // PrintList from the list view's screen; where it goes next, or that the script ran out.
    void Print() {
        Tapolog& t = T();
        ClearKeyLegend(t);
        DrawKeyCap(t, 25, 2, " F2 ", " Print    ");
        DrawKeyCap(t, 25, 68, " Esc ", " Return");
        t.print.PageNumber = 1;
        // Both results are cleared first, so that a second print in the same run cannot pass on
        // the outcome of the one before.
        next = Screen{};
        scriptEnded = false;
        try {
            next = PrintList(t);
        } catch (const ScriptEnded&) {
            // Running out of keys is a normal end for tests that only look at a dialog, so it is
            // noted here and not passed on.
            scriptEnded = true;
        } catch (...) {
            // An exception on its way to the test still has the queued keys checked first, since
            // the check after the try block is skipped.
            run.ExpectScriptUsedUp();
            throw;
        }
        run.ExpectScriptUsedUp(); // every key queued for this print was meant for it
    }

    bool Resumed() const { return !scriptEnded && next.enter == &ResumeListView; }
    std::string Printed() const { return run.machine.PrintedText(); }
};

TEST(PrintListing, AllOfFourItemsTakesTwoPages) {
    PrintRun p(Items, {3, 1, 4, 2}); // the list's order, not the file's
    p.M().Key(Enter).Key(Enter);
    p.Print();
    ASSERT_TRUE(p.Resumed());

    // Three items fill a page, so records 3, 1 and 4 come first and record 2 opens page two. The
    // form feed between the pages is separate from the one that ends the listing.
    const std::string expected = PageTop(1, AllSummary(4)) + Block(Items[2]) + Block(Items[0]) +
                                 Block(Items[3]) + "\f" + PageTop(2, AllSummary(4)) +
                                 Block(Items[1]) + EndOfListing;
    EXPECT_EQ(p.Printed(), expected);
    EXPECT_EQ(p.M().printerOpens, 1);
    EXPECT_EQ(p.M().printerCloses, 1);
    EXPECT_EQ(p.M().lastJobTitle, "Tapolog: All items, sorted by Show Title");
    // The page number is left at the last page printed, while the list and the position in it come
    // back unchanged.
    EXPECT_EQ(p.T().print.PageNumber, 2);
    EXPECT_EQ(p.T().list.ListPosition, 1);
    EXPECT_EQ(p.T().list.ItemList, (std::vector<std::int32_t>{3, 1, 4, 2}));
    EXPECT_EQ(p.M().CountSounds(SoundName::Alarm), 0);
    // The progress message stays until the list view's legend replaces it.
    EXPECT_EQ(ScreenText(p.T().screen, 25, 2, 43), "Printing in progress--   Please stand by...");
}

TEST(PrintListing, JustPrintsTheItemOnViewAndCountsTheWholeFile) {
    // A list of two matches out of five items on file; the second is on view.
    PrintRun p(std::vector<Item>(Items.begin(), Items.begin() + 5), {2, 4}, 2,
               "Certain items, found by Show Title");
    // Choice 2 is Just, so the first Enter accepts it without a key to move the highlight.
    p.T().print.PrintChoice = 2;
    p.M().Key(Enter).Key(Enter);
    p.Print();
    ASSERT_TRUE(p.Resumed());

    // The summary's 5 is the number of records on file, not the two entries in the list.
    const std::string expected =
        PageTop(1, "Single Item Listing--   1 of 5 items currently on file") + Block(Items[3]) +
        EndOfListing;
    EXPECT_EQ(p.Printed(), expected);
    EXPECT_EQ(p.M().CountSounds(SoundName::PrintStart), 1);
    EXPECT_EQ(p.T().list.ListPosition, 2);
    EXPECT_EQ(p.M().printerCloses, 1);
}

// A page holds three items; a page break comes only when more items follow.
TEST(PrintListing, PageBreaksComeOnlyWhenMoreItemsFollow) {
    const struct {
        int items;
        int pages;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        std::vector<std::int32_t> list;
        for (int r = 1; r <= c.items; ++r) list.push_back(r);
        PrintRun p(std::vector<Item>(Items.begin(), Items.begin() + c.items), list);
        p.M().Key(Enter).Key(Enter);
        p.Print();
        ASSERT_TRUE(p.Resumed());
        EXPECT_EQ(p.Printed(), ExpectedAll(c.items));
        const std::string printed = p.Printed();
        // Breaks between pages number one fewer than the pages, and the end of the listing adds
        // one more form feed. Six items give one break and the final feed, so two for two pages.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), c.pages);
        EXPECT_EQ(p.T().print.PageNumber, c.pages);
        // The three tones open every page.
        EXPECT_EQ(p.M().CountSounds(SoundName::PrintStart), c.pages);
        for (const SoundEntry& sound : p.M().sounds) {
            if (sound.name == SoundName::PrintStart) {
                EXPECT_EQ(sound.tones, (std::vector<Tone>{{3000, 2}, {2000, 2}, {1000, 2}}));
            }
        }
    }
}

// The printer fails at a byte: the listing stops there, what was sent stays sent, and the
// problem is told after two alarms.
TEST(PrintListing, PrinterFailureAbandonsTheListing) {
    const std::string whole = ExpectedAll(4);
    // This is the offset just past the first form feed, so a failure there comes after the page
    // break but before anything of page two.
    const std::size_t secondPage = whole.find('\f') + 1;
    const struct {
        const char* what;
        bool absent;
        std::size_t failAt;
        // Counts the pages whose opening tones were played. They come after the first byte of a
        // page has gone out, so a failure on that byte leaves its page uncounted, while a failure
        // at offset 5 already counts page one.
        int progressMessages;
        // Used with a failAt equal to the listing's length, which no byte reaches: the whole text
        // goes out and the failure comes from closing the job.
        bool closeFails = false;
    } cases[] = {
        {"no printer", true, 0, 0},
        {"first byte", false, 0, 0},
        {"inside the header", false, 5, 1},
        {"first byte of page two", false, secondPage, 1},
        {"inside page two", false, secondPage + 300, 2},
        {"last byte", false, whole.size() - 1, 2},
        {"job refused at its end", false, whole.size(), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintRun p(Items, {1, 2, 3, 4});
        p.M().printerAbsent = c.absent;
        p.M().printerFailAt = c.failAt;
        p.M().printerCloseFails = c.closeFails;
        p.M().Key(Enter).Key(Enter);
        p.M().Check([&] {
            // The blanks on either side of the message, columns 2 to 14 and 69 to 79, show that
            // the earlier legend is gone.
            EXPECT_EQ(p.run.Text(25, 2, 13), std::string(13, ' '));
            EXPECT_EQ(p.run.Text(25, 15, 54),
                      "There's a problem with the printer--  Press any key...");
            EXPECT_EQ(p.run.Fg(25, 15), 12);
            // The message starts at column 15 and its first part is 38 characters long, so light
            // red ends at column 52 and the brown request for a key starts at 53.
            EXPECT_EQ(p.run.Fg(25, 52), 12);
            EXPECT_EQ(p.run.Fg(25, 53), 6);
            EXPECT_EQ(p.run.Bg(25, 53), 0);
            EXPECT_EQ(p.run.Text(25, 69, 11), std::string(11, ' '));
        });
        p.M().Char('q'); // any key
        p.Print();
        ASSERT_TRUE(p.Resumed());
        EXPECT_TRUE(p.M().ScriptDone()) << "the problem message waits for a key";
        // Bytes count from 0, so a failure at offset n leaves exactly the first n bytes printed.
        EXPECT_EQ(p.Printed(), whole.substr(0, c.absent ? 0 : c.failAt));
        EXPECT_EQ(p.M().printerOpens, 1);
        // The close is expected even when the printer could not be opened.
        EXPECT_EQ(p.M().printerCloses, 1);
        EXPECT_EQ(p.M().CountSounds(SoundName::PrintStart), c.progressMessages);
        const std::vector<SoundName> names = p.M().SoundNames();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names.back(), SoundName::Alarm);
        EXPECT_EQ(names[names.size() - 2], SoundName::Alarm);
        EXPECT_EQ(p.M().CountSounds(SoundName::Alarm), 2);
    }
}

TEST(PrintDialog, DrawsTheQuestionOverTheLegend) {
    PrintRun p(Items, {1, 2, 3, 4, 5, 6, 7});
    p.M().Check([&] {
        // Row 25 without its first and last columns, so position 0 of the compared text is column
        // 2.
        EXPECT_EQ(p.run.Row(25).substr(1, 78),
                  "Print All    7 items, or Just the above item?                      Esc  Return");
        // Colours by column range: the highlighted All (8 to 10) and the Esc key cap are black on
        // grey, the count (12 to 15) has a colour of its own, and Just (27 to 30) looks like the
        // text around it.
        struct Span {
            int from, to, fg, bg;
        } spans[] = {{2, 7, 6, 0},    {8, 10, 0, 7},  {11, 11, 6, 0},
                     {12, 15, 13, 0}, {16, 26, 6, 0}, {27, 30, 6, 0},
                     {31, 67, 6, 0},  {68, 72, 0, 7}, {73, 79, 6, 0}};
        for (const Span& s : spans)
            for (int column = s.from; column <= s.to; ++column) {
                EXPECT_EQ(p.run.Fg(25, column), s.fg) << "column " << column;
                EXPECT_EQ(p.run.Bg(25, column), s.bg) << "column " << column;
            }
    });
    // No key is queued, so the script ends while the dialog is still waiting.
    p.Print();
    EXPECT_TRUE(p.scriptEnded);
    EXPECT_EQ(p.T().print.PrintChoice, 1) << "the first print of a run highlights All";
}

TEST(PrintDialog, CountIsRightAlignedInFourColumns) {
    // The same record 1234 times over: the number shown is the length of the list, not the seven
    // items on file.
    std::vector<std::int32_t> list(1234, 1);
    PrintRun p(Items, list);
    p.M().Check([&] { EXPECT_EQ(p.run.Text(25, 12, 4), "1234"); });
    p.Print();
}

// Each flipping key moves the highlight to the other option; other keys do nothing.
TEST(PrintDialog, KeysFlipTheHighlight) {
    // Alt+D is the extended key 32, the same number as the space character, and it flips as well.
    // The letter K has the code 75, which is the scan code of Left, but as a character it must not
    // flip.
    const struct {
        const char* name;
        KeyEvent key;
        bool flips;
    } cases[] = {
        {"Up", KeyEvent::Ext(Scan::Up), true},      {"Down", KeyEvent::Ext(Scan::Down), true},
        {"Left", KeyEvent::Ext(Scan::Left), true},  {"Right", KeyEvent::Ext(Scan::Right), true},
        {"Space", KeyEvent::Char(' '), true},       {"Alt+D (32)", KeyEvent::Ext(32), true},
        {"PgDn", KeyEvent::Ext(Scan::PgDn), false}, {"Home", KeyEvent::Ext(Scan::Home), false},
        {"letter", KeyEvent::Char('a'), false},     {"K (not Left)", KeyEvent::Char('K'), false},
        {"F2", KeyEvent::Ext(Scan::F2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintRun p(Items, {1, 2});
        p.M().Key(c.key);
        p.M().Check([&] {
            // Columns 8 and 27 hold the first letters of All and Just.
            const int highlighted = c.flips ? 27 : 8, plain = c.flips ? 8 : 27;
            EXPECT_EQ(p.run.Bg(25, highlighted), 7);
            EXPECT_EQ(p.run.Fg(25, highlighted), 0);
            EXPECT_EQ(p.run.Bg(25, plain), 0);
            EXPECT_EQ(p.run.Fg(25, plain), 6);
        });
        // Two flips or none both end on All, so the same final choice of 1 fits each case.
        p.M().Key(c.key).Key(Esc); // a second press flips back, if it flips at all
        p.Print();
        ASSERT_TRUE(p.Resumed());
        EXPECT_EQ(p.T().print.PrintChoice, 1);
        EXPECT_EQ(p.M().printerOpens, 0);
    }
}

TEST(PrintDialog, EnterPrintsTheHighlightedOption) {
    PrintRun p(Items, {1, 2, 3}, 3);
    p.M().Ext(Scan::Right).Key(Enter).Key(Enter);
    p.Print();
    ASSERT_TRUE(p.Resumed());
    // Position 3 holds record 3, which is Items[2]; the 7 counts all the items that the run wrote
    // to the file.
    EXPECT_EQ(p.Printed(), PageTop(1, "Single Item Listing--   1 of 7 items currently on file") +
                               Block(Items[2]) + EndOfListing);
    EXPECT_EQ(p.T().print.PrintChoice, 2);
}

TEST(PrintDialog, ChoiceIsRememberedAcrossPrintsAndLists) {
    PrintRun p(Items, {1, 2, 3});
    p.M().Char(' ').Key(Esc); // Just highlighted, then left with Esc
    p.Print();
    ASSERT_TRUE(p.Resumed());
    EXPECT_EQ(p.T().print.PrintChoice, 2);

    // The new list goes into the same running program, so only a choice that outlives both the Esc
    // and the change of list leaves Just highlighted. Position 2 of {5, 6} is record 6, Items[5].
    p.SetList({5, 6}, 2, "Certain items, found by Starring");
    p.M().Check([&] {
        EXPECT_EQ(p.run.Bg(25, 27), 7) << "Just is highlighted for a new list";
        EXPECT_EQ(p.run.Bg(25, 8), 0);
        EXPECT_EQ(p.run.Text(25, 12, 4), "   2");
    });
    p.M().Key(Enter).Key(Enter);
    p.Print();
    ASSERT_TRUE(p.Resumed());
    EXPECT_EQ(p.Printed(), PageTop(1, "Single Item Listing--   1 of 7 items currently on file") +
                               Block(Items[5]) + EndOfListing);
}

TEST(PrintDialog, EscPrintsNothing) {
    PrintRun p(Items, {1, 2});
    p.M().Key(Esc);
    p.Print();
    ASSERT_TRUE(p.Resumed());
    EXPECT_EQ(p.M().printerOpens, 0);
    EXPECT_TRUE(p.Printed().empty());
    EXPECT_EQ(p.T().list.ListPosition, 1);
}

TEST(PrinterPrompt, AsksToReadyThePrinterAndWaitsForEnterOrEsc) {
    for (const bool printIt : {true, false}) {
        SCOPED_TRACE(printIt ? "Enter" : "Esc");
        PrintRun p(Items, {1});
        // This Enter accepts All in the dialog; the check after it sees the printer prompt.
        p.M().Key(Enter);
        p.M().Check([&] {
            EXPECT_EQ(p.run.Row(25).substr(1, 78), "Ready your printer and press  ENTER " +
                                                       std::string(30, ' ') + " Esc  Return");
            struct Span {
                int from, to, fg, bg;
            } spans[] = {
                {2, 30, 6, 0}, {31, 37, 0, 7}, {38, 67, 0, 0}, {68, 72, 0, 7}, {73, 79, 6, 0}};
            for (const Span& s : spans)
                for (int column = s.from; column <= s.to; ++column) {
                    EXPECT_EQ(p.run.Fg(25, column), s.fg) << "column " << column;
                    EXPECT_EQ(p.run.Bg(25, column), s.bg) << "column " << column;
                }
        });
        // Keys without a meaning here are ignored, Esc of the dialog's flips too.
        p.M().Char(' ').Char('y').Ext(Scan::Up).Key(printIt ? Enter : Esc);
        p.Print();
        ASSERT_TRUE(p.Resumed());
        // The printer is opened only once the prompt has been answered with Enter.
        EXPECT_EQ(p.M().printerOpens, printIt ? 1 : 0);
        EXPECT_EQ(p.Printed(), printIt ? ExpectedAll(1) : "");
    }
}

TEST(PrintListing, ProgressMessageShowsWhilePrinting) {
    PrintRun p(Items, {1, 2, 3, 4});
    p.M().Key(Enter).Key(Enter);
    std::string seen;
    int fgMessage = -1, fgPlease = -1;
    p.M().onPrinterByte = [&](std::size_t n) {
        // One sample is enough: byte 100 falls in the header of page one, when the message must
        // already be on view.
        if (n != 100) return;
        // Reads the screen as last presented to the machine, not the one the program is drawing
        // on, to prove that the user sees the message during printing. The colours start at -1, so
        // they fail if this point is never reached.
        seen = ScreenText(p.M().Shown(), 25, 1, 80);
        fgMessage = AttributeForeground(p.M().Shown().AttributeAt(25, 2));
        fgPlease = AttributeForeground(p.M().Shown().AttributeAt(25, 27));
    };
    p.Print();
    EXPECT_EQ(seen.substr(1, 78),
              "Printing in progress--   Please stand by..." + std::string(35, ' '));
    EXPECT_EQ(fgMessage, 12);
    EXPECT_EQ(fgPlease, 6);
}

// F1 between two printer bytes runs the help, and the listing goes on when it returns.
TEST(PrintListing, HelpOpensDuringTheListingAndPrintingGoesOn) {
    PrintRun p(Items, {1, 2, 3, 4});
    std::vector<std::size_t> helpAt;
    // Stands in for the help and notes how many bytes had been printed when it was called.
    p.T().keyboard.InstallF1([&] { helpAt.push_back(p.M().printed.size()); });
    p.M().Key(Enter).Key(Enter);
    p.M().onPrinterByte = [&](std::size_t n) {
        if (n == 1500) p.M().KeysWhileBusy({F1});
    };
    p.Print();
    ASSERT_TRUE(p.Resumed());
    ASSERT_EQ(helpAt.size(), 1u);
    // The key need not be noticed at the very byte where it was pressed, so a delay of up to 99
    // bytes is accepted.
    EXPECT_GE(helpAt[0], 1500u);
    EXPECT_LT(helpAt[0], 1600u);
    EXPECT_EQ(p.Printed(), ExpectedAll(4));
}

// A listing abandoned by anything that unwinds it still closes the printer job.
TEST(PrintListing, AbandonedListingClosesTheJob) {
    struct Interrupted {};
    PrintRun p(Items, {1, 2, 3, 4});
    // The exception leaves the F1 handler in the middle of the listing, unwinds PrintList and
    // passes through Print, which rethrows it after checking the script.
    p.T().keyboard.InstallF1([] { throw Interrupted{}; });
    p.M().Key(Enter).Key(Enter);
    p.M().onPrinterByte = [&](std::size_t n) {
        if (n == 700) p.M().KeysWhileBusy({F1});
    };
    EXPECT_THROW(p.Print(), Interrupted);
    EXPECT_EQ(p.M().printerOpens, 1);
    EXPECT_EQ(p.M().printerCloses, 1);
    // The exact byte where the listing stops is left open; what did go out must be an unaltered
    // beginning of the full listing.
    EXPECT_EQ(p.Printed(), ExpectedAll(4).substr(0, p.Printed().size()));
}

} // namespace
