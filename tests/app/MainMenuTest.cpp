/*
 * Drives the title page and the main menu with scripted keys and checks the screen, the sounds,
 * the help context and the data file. A test queues its keys and Check steps on the machine first;
 * Run then plays them in order and stops when a screen waits with the script used up. Records must
 * be on disk before the run, since the item count decides where the menu opens. The end-of-run
 * tests put a failing FileSystem under the program, and the last test repeats screen changes on a
 * small stack.
 */
#include "app/MainMenu.h"
#include "platform/Errors.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A text expected on the screen, with its colours; rows and columns count from 1.
struct Placed {
    int row;
    int column;
    int fg;
    int bg;
    const char* text;
};

TEST(TitlePage, ShowsItsTextsInTheirColoursAndWaitsForAnyKey) {
    TestRun run;
    // A fixed clock makes the date on the page predictable: it is expected below as 04-21-90.
    run.machine.clock = DateTime{1990, 4, 21, 9, 30};
    run.Run(); // the script is empty: the run stops at the title page's wait
    const Placed expected[] = {
        {1, 2, 13, 0, "Tapolog "},
        {1, 10, 5, 0, "v2.3b"},
        {1, 35, 14, 0, "Title Page"},
        {1, 72, 5, 0, "04-21-90"},
        {14, 17, 13, 0, "Tapolog "},
        {14, 26, 6, 0, "is a database program designed to"},
        {15, 17, 6, 0, "maintain an inventory of your video collection."},
        {16, 17, 6, 0, "Up to 10,000 entries can be maintained."},
        {18, 17, 3, 0, "This program is meant for personal rather than"},
        {19, 17, 3, 0, "commercial use.  Through powerful define and"},
        {20, 17, 3, 0, "search features, it can provide associative"},
        {21, 17, 3, 0, "collation in interesting and enlightening ways."},
        {25, 33, 12, 0, "Press any key..."},
        {25, 2, 0, 7, " F1 "},
        {25, 6, 6, 0, " Help"},
    };
    for (const Placed& p : expected)
        EXPECT_TRUE(run.ShowsText(p.row, p.column, p.text, p.fg, p.bg));
    // Both boxes: green around the credits, magenta around the description.
    EXPECT_EQ(run.Shown().CharAt(4, 30), 201);
    EXPECT_EQ(run.Fg(4, 30), 2);
    EXPECT_EQ(run.Shown().CharAt(22, 65), 188);
    EXPECT_EQ(run.Fg(22, 65), 5);
    // Indexed by row - 5, so the credit line on row 7 takes the third colour, 14.
    const int creditColours[] = {5, 6, 14, 14, 14, 14};
    for (int row = 5; row <= 10; ++row) {
        EXPECT_NE(run.Text(row, 32, 1), " ") << "credit line on row " << row;
        EXPECT_EQ(run.Fg(row, 32), creditColours[row - 5]);
        EXPECT_EQ(run.Shown().CharAt(row, 50), 186)
            << "credit line on row " << row << " stays inside its box";
    }
    EXPECT_EQ(run.Shown().border, 5);
    EXPECT_FALSE(run.Shown().cursorVisible);
    EXPECT_EQ(run.tapolog->help.HelpContext, 1);
    EXPECT_TRUE(run.machine.sounds.empty()) << "the wait makes no click";
}

TEST(MainMenu, FirstStartCreatesTheFileAndHighlightsAdd) {
    TestRun run;
    // This key leaves the title page; the script is then empty and the run stops at the main menu.
    run.machine.Char('x');
    run.Run();
    EXPECT_TRUE(std::filesystem::exists(run.DataFile()));
    EXPECT_EQ(run.tapolog->ItemCount(), 0);
    const Placed expected[] = {
        {1, 36, 14, 0, "Main Menu"},
        {8, 30, 6, 0, "See current inventory"},
        {10, 30, 0, 7, "Add item to inventory"},
        {14, 30, 6, 0, "Quit program..."},
        {25, 2, 0, 7, " F1 "},
    };
    for (const Placed& p : expected)
        EXPECT_TRUE(run.ShowsText(p.row, p.column, p.text, p.fg, p.bg));
    // A double line of 21 characters, 205 in code page 437, sets the quit item apart from the two
    // above.
    EXPECT_EQ(run.Text(12, 30, 21), std::string(21, static_cast<char>(205)));
    EXPECT_EQ(run.tapolog->help.HelpContext, 61);
}

// Each row: the keys typed on the main menu (with items on file) → the highlight and the
// help line it sets.
TEST(MainMenu, HighlightMovesAndWraps) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        int choice;
        int helpLine;
    };
    // With three items, Down from 3 goes to 1 and Up from 1 goes to 3. The capitals are here
    // because H and P have the character codes 72 and 80, which are also the scan codes of Up and
    // Down: the menu must tell a character from an extended key.
    const Case cases[] = {
        {"opens on the first item", {}, 1, 31},
        {"down", {Down}, 2, 61},
        {"down twice", {Down, Down}, 3, 173},
        {"down wraps", {Down, Down, Down}, 1, 31},
        {"up wraps", {Up}, 3, 173},
        {"space is down", {KeyEvent::Char(' ')}, 2, 61},
        {"Alt+D gives 32 like space", {KeyEvent::Ext(32)}, 2, 61},
        {"capital H is not Up", {KeyEvent::Char('H')}, 1, 31},
        {"capital P is not Down", {KeyEvent::Char('P')}, 1, 31},
        {"other keys do nothing", {KeyEvent::Char('q'), KeyEvent::Ext(Scan::F2)}, 1, 31},
        {"Esc does nothing: the menu reads on", {Esc, Down}, 2, 61},
        {"Left and Right do nothing in a column", {Left, Right}, 1, 31},
    };
    for (const Case& c : cases) {
        TestRun run;
        // One item on file makes the menu open on its first item; an empty inventory would open it
        // on Add.
        run.WriteRecords({TitledRecord("Mars")});
        run.machine.Char(' '); // leaves the title page
        for (const KeyEvent& key : c.keys) run.machine.Key(key);
        run.Run();
        EXPECT_EQ(run.tapolog->shell.MenuChoice, c.choice) << c.name;
        EXPECT_EQ(run.tapolog->help.HelpContext, c.helpLine) << c.name;
        const int rows[] = {8, 10, 14};
        // Looking at all three rows also catches an old highlight that was not taken off.
        for (int item = 1; item <= 3; ++item)
            EXPECT_EQ(run.Bg(rows[item - 1], 30), item == c.choice ? 7 : 0)
                << c.name << " item " << item;
    }
}

TEST(MainMenu, EmptyInventoryIsRefusedAndTheHighlightMovesToAdd) {
    TestRun run;
    run.machine.Char(' ').Key(Up).Key(Enter); // from Add up to See, Enter
    // Shows that the check below really ran: a run that stopped earlier would skip its
    // expectations and still pass them.
    bool sawMessage = false;
    // Queued between Enter and the key that dismisses the message, so it sees the screen while the
    // message is up.
    run.machine.Check([&] {
        // The 26 characters and 5 blanks fill columns 2 to 32, right up to the prompt at 33, so
        // nothing of the legend shows between them.
        EXPECT_EQ(run.Text(25, 2, 31), "There are no items to see!     ");
        EXPECT_EQ(run.Fg(25, 2), 12);
        EXPECT_EQ(run.Text(25, 33, 16), "Press any key...");
        EXPECT_EQ(run.Fg(25, 33), 6);
        sawMessage = true;
    });
    run.machine.Char('k');
    run.Run();
    EXPECT_TRUE(sawMessage);
    EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 2);
    EXPECT_EQ(run.Bg(10, 30), 7);
    EXPECT_EQ(run.Text(25, 2, 10), " F1  Help ") << "the legend is back after the key";
}

TEST(MainMenu, NineThousandNineHundredNinetyNineItemsRefuseAnother) {
    TestRun run;
    // The number of records follows from the file's size, so a filler byte will do for the
    // contents.
    WriteFileBytes(run.DataFile(), std::string(9999 * RecordSize, 'a'));
    // With items on file the menu opens on See, so one Down reaches Add.
    run.machine.Char(' ').Key(Down).Key(Enter);
    bool sawMessage = false;
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(25, 2, 38), "No more than 9999 items at a time--   ");
        EXPECT_EQ(run.Fg(25, 2), 12);
        EXPECT_EQ(run.Text(25, 40, 16), "Press any key...");
        sawMessage = true;
    });
    run.machine.Char('k');
    run.Run();
    EXPECT_TRUE(sawMessage);
    // A full inventory sends the highlight to See, the opposite of what an empty one does.
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 1);
    EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
}

TEST(MainMenu, QuitQuestionTakesOnlyYOrN) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    // Up from the first item wraps to Quit.
    run.machine.Char(' ').Key(Up).Key(Enter);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(15, 30, 19), "Are you sure?   y/n");
        EXPECT_EQ(run.Fg(15, 30), 14);
        // Column 46 is the y of "y/n": the question starts at 30 and 16 characters come before it.
        EXPECT_EQ(run.Fg(15, 46), 12);
    });
    // Enter, Esc and Alt+F8 (66, not a letter) are ignored; "N" cancels.
    run.machine.Key(Enter).Char(27).Ext(66).Char('N');
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(15, 30, 19), std::string(19, ' '));
        EXPECT_EQ(run.Bg(8, 30), 7) << "cancelling puts the highlight on See current inventory";
    });
    run.Run();
    EXPECT_FALSE(run.quit);
    // Three keys were refused but one beep is counted, so refusals do not beep one by one.
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 1);
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 1);
}

TEST(MainMenu, QuittingWithItemsKeepsTheFileByteForByte) {
    TestRun run;
    // A NUL and a byte above 0x7F are planted in the records, since handling them as text could
    // cut or change them.
    std::string bytes(2 * RecordSize, 'q');
    bytes[5] = '\0';
    bytes[400] = static_cast<char>(0x9B);
    WriteFileBytes(run.DataFile(), bytes);
    run.machine.Char(' ').Key(Up).Key(Enter).Char('Y');
    run.Run();
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(ReadFileBytes(run.DataFile()), bytes);
    EXPECT_EQ(run.Shown().CharAt(12, 40), ' ') << "the screen is cleared at the end";
    EXPECT_EQ(run.Shown().AttributeAt(1, 1), MakeAttribute(7, 0));
    EXPECT_EQ(run.Shown().border, 0);
    EXPECT_FALSE(run.tapolog->inventory.IsOpen());
}

TEST(MainMenu, QuittingWithAnEmptyInventoryRemovesTheFile) {
    TestRun run;
    // The empty inventory opens the menu on Add, so Down reaches Quit; the small y counts like the
    // capital.
    run.machine.Char(' ').Key(Down).Key(Enter).Char('y');
    run.Run();
    EXPECT_TRUE(run.quit);
    EXPECT_FALSE(std::filesystem::exists(run.DataFile()));
}

TEST(MainMenu, CancellingTheQuitOnAnEmptyInventoryHighlightsAdd) {
    TestRun run;
    run.machine.Char(' ').Key(Down).Key(Enter).Char('n');
    run.Run();
    // Cancelling goes to Add here, while with items on file it goes to See.
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 2);
    EXPECT_TRUE(std::filesystem::exists(run.DataFile()));
}

TEST(MainMenu, F1OnTheQuitQuestionOpensHelpAndTheQuestionStays) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    // The run is taken step by step here, so that a counting handler can be put on F1 between
    // StartUp and RunScreens.
    run.Make();
    int helpOpened = 0;
    int contextSeen = 0;
    run.machine.Char(' ').Key(Up).Key(Enter).Ext(Scan::F1).Char('y');
    StartUp(*run.tapolog);
    run.tapolog->keyboard.InstallF1([&] {
        ++helpOpened;
        // Noted inside the handler, because it is the context at the moment of the key that help
        // would open on; 173 is the one the quit item sets.
        contextSeen = run.tapolog->help.HelpContext;
    });
    try {
        RunScreens(*run.tapolog, Screen{ShowTitlePage});
        // Reached when RunScreens returns, which means the program quit; a script that runs out
        // throws ScriptEnded and leaves quit false.
        run.quit = true;
    } catch (const ScriptEnded&) {
    }
    run.ExpectScriptUsedUp();
    EXPECT_EQ(helpOpened, 1);
    EXPECT_EQ(contextSeen, 173);
    EXPECT_TRUE(run.quit) << "the question went on after the help";
}

// A disk that takes no more records and, as a network file system may, reports the lost
// write once more when the file is closed.
struct FullDiskFailingClose : FileSystem {
    ssize_t PWrite(int, const void*, size_t, off_t) override {
        errno = ENOSPC;
        return -1;
    }
    int Close(int fd) override {
        // The descriptor is really closed first, so the test leaks none, and errno is set
        // afterwards because the real close may change it.
        FileSystem::Close(fd);
        errno = EIO;
        return -1;
    }
};

TEST(EndOfRun, AFailedWriteIsReportedEvenWhenTheDataFileThenFailsToClose) {
    TempDir dir;
    FullDiskFailingClose disk;
    TestMachine machine;
    machine.Char(' ').Key(Enter); // the empty inventory opens the menu on adding
    // Enter passes through the nine fields of the new item, which leads to the append that this
    // disk refuses.
    for (int field = 1; field <= 9; ++field) machine.Key(Enter);
    // As the program's entry does it: the run's state lives inside the guarded block.
    const auto run = [&] {
        // Being local to the lambda, the Tapolog is destroyed while the write error is on its way
        // out, and its files then close with EIO. That second failure must neither replace the
        // first nor end the program.
        Tapolog tapolog(machine, dir.Path(), {}, disk);
        RunTapolog(tapolog);
    };
    try {
        run();
        FAIL() << "the append should have failed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation, "write");
        // ENOSPC shows that the error caught is the write's, as the close would have given EIO.
        EXPECT_EQ(error.error, ENOSPC);
    }
}

// A disk whose close fails after every write was flushed, as a network file system's may.
struct FailingCloseAfterFlush : FileSystem {
    int Close(int fd) override {
        FileSystem::Close(fd);
        errno = EIO;
        return -1;
    }
};

TEST(EndOfRun, AFailedCloseAfterTheItemsReachedTheDiskIsAWarningNotAFailure) {
    FailingCloseAfterFlush disk; // outlives the run, which closes its files through it
    TestRun run;
    const std::string bytes = RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")});
    WriteFileBytes(run.DataFile(), bytes);
    run.Make(disk);
    run.machine.Char(' ').Key(Up).Key(Enter).Char('Y');
    run.Run();
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(ReadFileBytes(run.DataFile()), bytes);
    // Comparing the whole list also shows that the failed close is reported once.
    EXPECT_EQ(run.tapolog->inventory.Warnings,
              std::vector<std::string>{"cannot close " + run.DataFile().string() + ": " +
                                       std::strerror(EIO) +
                                       " (everything written had reached the disk)"});
}

TEST(Dispatcher, ScreensHandOverWithoutGrowingTheStack) {
    // 100,000 visits to the inventory menu and back run on a thread with a small stack:
    // a screen that called the next instead of handing over would overflow it.
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    run.machine.Char(' ');
    // Enter opens the inventory menu from See, and 27, which is Esc, comes back to the main menu.
    for (int i = 0; i < 100000; ++i) run.machine.Key(Enter).Char(27);
    bool finished = false;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 512 KB over 100,000 round trips is about 5 bytes for each, so even one return address left
    // behind per trip would overflow. The size has to be set before the thread is created.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // A thread function gets a single pointer, so both values travel in one struct; it stays on
    // this stack, which the join below keeps alive long enough.
    struct Job {
        TestRun* run;
        bool* finished;
    } job{&run, &finished};
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* j = static_cast<Job*>(argument);
                      j->run->Run();
                      *j->finished = j->run->machine.ScriptDone();
                      return nullptr;
                  },
                  &job),
              0);
    // finished may be read only after the join, which orders the thread's write before it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // An overflow would crash the whole test program; this catches a run that stopped before the
    // script was used up.
    EXPECT_TRUE(finished);
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 1);
}

} // namespace
