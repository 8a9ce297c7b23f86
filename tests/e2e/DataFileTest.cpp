// The data file's corners through a real terminal: files refused at start-up, a second run
// reaching the same file through a link, the directory removed under a running program, a
// stop signal in the middle of a large deletion, a damaged small file at the end of a run.

#include "tests/e2e/XtermKeys.h"
#include "tests/support/Records.h"
#include "tests/support/Text.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using namespace XtermKeys;
namespace fs = std::filesystem;

class DataFileThroughTheTerminal : public TapologInTerminal {
  protected:
    // The run ended before the title page with the terminal given back and one line.
    void ExpectRefusedAtStartUp(TerminalSession& run, const std::string& line) {
        const SessionExit exit = run.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.signal, 0);
        EXPECT_FALSE(run.AlternateScreen());
        EXPECT_TRUE(run.CursorVisible());
        EXPECT_EQ(run.Output().find("Title Page"), std::string::npos) << "nothing was shown";
        ExpectOneLine(run, line);
    }

    // The line is the only one the run wrote after "tapolog: " (the screen would wrap it).
    static void ExpectOneLine(const TerminalSession& run, const std::string& line) {
        const std::string& output = run.Output();
        const auto at = output.find("tapolog: " + line + "\r\n");
        EXPECT_NE(at, std::string::npos) << run.ScreenText();
        EXPECT_EQ(output.find("tapolog:"), at) << run.ScreenText();
        EXPECT_EQ(output.rfind("tapolog:"), at) << run.ScreenText();
    }
};

TEST_F(DataFileThroughTheTerminal, AFileThatIsNoInventoryIsRefusedAtStartUpWithOneLine) {
    const fs::path gone = dir.Path() / "elsewhere" / "Tapolog.Dat";
    const std::pair<const char*, std::string> cases[] = {
        {"a link to nothing", DataFile().string() + " is a symbolic link to " + gone.string() +
                                  ", which does not exist"},
        {"a sparse file of 1 TB",
         DataFile().string() + " is too large to be an inventory: 1099511627776 bytes, more than "
                               "1000000 records"},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        fs::remove(DataFile());
        if (line.find("link") != std::string::npos) {
            fs::create_symlink(gone, DataFile());
        } else {
            WriteFileBytes(DataFile(), "");
            ASSERT_EQ(::truncate(DataFile().c_str(), off_t{1} << 40), 0);
        }
        TerminalSession run(Options());
        ExpectRefusedAtStartUp(run, line);
        EXPECT_FALSE(fs::exists(gone.parent_path())) << "the link's target was not made";
        if (!fs::is_symlink(DataFile())) {
            EXPECT_EQ(fs::file_size(DataFile()), std::uintmax_t{1} << 40);
        }
    }
}

TEST_F(DataFileThroughTheTerminal, ASecondRunReachingTheSameFileThroughALinkIsRefused) {
    const fs::path store = dir.Path() / "store", work = dir.Path() / "work";
    fs::create_directories(store);
    fs::create_directories(work);
    WriteFileBytes(store / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}));
    fs::create_symlink(store / "Tapolog.Dat", work / "Tapolog.Dat");

    // One run in the store's own directory, then one through the link, and the other way.
    const std::pair<fs::path, fs::path> orders[] = {{store, work}, {work, store}};
    for (const auto& [first, second] : orders) {
        SCOPED_TRACE("first in " + first.filename().string());
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(TerminalSession::Options(first)));
        TerminalSession run(TerminalSession::Options{second});
        const SessionExit exit = run.WaitExit();
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 1);
        EXPECT_NE(run.ScreenText().find("another Tapolog is already"), std::string::npos)
            << run.ScreenText();
        EXPECT_TRUE(session->Running());
        session.reset();
    }
}

TEST_F(DataFileThroughTheTerminal, AnItemAddedAfterTheDirectoryWasRemovedEndsTheRun) {
    const fs::path work = dir.Path() / "work";
    fs::create_directories(work);
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(TerminalSession::Options(work)));
    OpenMainMenu();
    fs::remove_all(work);
    session->Send(Enter); // "Add item to inventory"
    std::string prompt;
    for (int field = 1; field <= 9; ++field) {
        // Each field's prompt, then its Enter: keys typed before a field opens are dropped.
        ASSERT_TRUE(session->WaitUntil([&] {
            const std::string row = session->RowText(25);
            return row.find("Enter") == 1 && row != prompt;
        })) << "field "
            << field << "\n"
            << session->ScreenText();
        prompt = session->RowText(25);
        session->Send(field == 1 ? std::string("Lost") + Enter : std::string(Enter));
    }
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 1);
    EXPECT_FALSE(session->AlternateScreen());
    ExpectOneLine(*session, (work / "Tapolog.Dat").string() +
                                " was removed while Tapolog was running; the last change is lost");
}

TEST_F(DataFileThroughTheTerminal, ADamagedSmallFileIsKeptWhenTheRunEndsWithNoItems) {
    const std::string damaged(100, 'x');
    WriteFileBytes(DataFile(), damaged);
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_TRUE(WaitForHighlightAt(10, 30)) << "no items: the menu opens on Add";
    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Down));
    EXPECT_EQ(ReadFileBytes(DataFile()), damaged);
}

// A stop signal while 60,000 records are rewritten: the deletion is finished, then the run
// ends; the marker never stays behind. Each signal is sent at a moment of the rewrite seen
// from outside (Temp.Dat just made, half written, complete), and counts only when Temp.Dat
// is still there after it was sent: the signal came before the new file took its place. A
// signal before the answer finds nothing begun.
TEST_F(DataFileThroughTheTerminal, StopSignalsDuringALargeDeletionLeaveTheOldFileOrTheNewOne) {
    constexpr int Count = 60000;
    std::string old;
    old.reserve(std::size_t{Count} * 340);
    char title[16];
    for (int i = 1; i <= Count; ++i) {
        std::snprintf(title, sizeof title, "Title %05d", i);
        old += Padded(title, 50) + Padded("", 290);
    }
    // The last item goes: End in the list sorted by title.
    const std::string renewed = old.substr(0, old.size() - 340);
    const std::string marked = renewed + Padded("Delete", 340);
    const fs::path temp = dir.Path() / "Temp.Dat", backup = dir.Path() / "Tapolog.Bak";

    // Starts a run on the old file and asks to delete the last item.
    const auto askToDelete = [&] {
        session.reset();
        WriteFileBytes(DataFile(), old);
        fs::remove(backup);
        ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
        Press(Enter, 11, 32, "All items");
        Press(Enter, 10, 32, "Sort by:");
        session->Send(Enter);
        ASSERT_TRUE(session->WaitUntil(
            [&] { return session->RowText(1).find("1 of 60000") != std::string::npos; },
            std::chrono::seconds(30)))
            << session->ScreenText();
        session->Send(End);
        ASSERT_TRUE(session->WaitUntil([&] {
            return session->RowText(1).find("60000 of 60000") != std::string::npos;
        })) << session->ScreenText();
        const int bells = session->Bells();
        Press(F8, 25, 2, "DELETE- Are you sure you want to delete this item?   y/n");
        ASSERT_TRUE(session->WaitUntil([&] { return session->Bells() >= bells + 2; }));
    };
    // Answers "y" until the rewrite has begun (the keys typed while the question still
    // sounds are thrown away), waits until Temp.Dat holds the bytes, sends the signal.
    // True when Temp.Dat was still there after the signal had been sent.
    const auto signalWhenTempDatHolds = [&](off_t bytes, int signal) {
        struct stat info;
        if (::stat(DataFile().c_str(), &info) != 0) return false;
        const ino_t oldFile = info.st_ino;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto answerAt = std::chrono::steady_clock::now();
        bool seen = false;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now > deadline) break;
            if (::stat(temp.c_str(), &info) == 0) {
                seen = true;
                if (info.st_size >= bytes) break;
                continue;
            }
            // Gone again, or never seen: the new file has taken the data file's place.
            if (seen || (::stat(DataFile().c_str(), &info) == 0 && info.st_ino != oldFile)) break;
            if (now >= answerAt) {
                session->Send("y");
                answerAt = now + std::chrono::milliseconds(200);
            }
        }
        session->Kill(signal);
        return ::stat(temp.c_str(), &info) == 0;
    };
    const auto expectEnded = [&](int signal) {
        const SessionExit exit = session->WaitExit(std::chrono::seconds(30));
        ASSERT_TRUE(exit.ended);
        EXPECT_EQ(exit.status, 128 + signal);
        EXPECT_FALSE(session->AlternateScreen());
        EXPECT_TRUE(session->CursorVisible());
        EXPECT_FALSE(fs::exists(temp));
    };

    {
        SCOPED_TRACE("SIGTERM before the answer");
        ASSERT_NO_FATAL_FAILURE(askToDelete());
        session->Kill(SIGTERM);
        ASSERT_NO_FATAL_FAILURE(expectEnded(SIGTERM));
        EXPECT_TRUE(ReadFileBytes(DataFile()) == old) << "nothing was begun";
        EXPECT_FALSE(fs::exists(backup));
    }

    const off_t full = static_cast<off_t>(renewed.size());
    const std::tuple<const char*, off_t, int> moments[] = {
        {"Temp.Dat made", 0, SIGTERM},
        {"Temp.Dat half written", full / 2, SIGINT},
        {"Temp.Dat complete", full, SIGHUP},
    };
    for (const auto& [moment, bytes, signal] : moments) {
        SCOPED_TRACE(std::string(moment) + ", signal " + std::to_string(signal));
        // A loaded machine may finish the rewrite before the signal is sent: then again.
        bool during = false;
        for (int attempt = 0; attempt < 3 && !during; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(askToDelete());
            during = signalWhenTempDatHolds(bytes, signal);
            ASSERT_NO_FATAL_FAILURE(expectEnded(signal));
            const std::string data = ReadFileBytes(DataFile());
            EXPECT_FALSE(data == marked) << "the marker was left behind";
            EXPECT_TRUE(data == renewed) << "a data file of " << data.size() << " bytes"
                                         << (data == old ? ", the old one" : "");
            EXPECT_TRUE(ReadFileBytes(backup) == old) << "the backup is the inventory as it was";
        }
        EXPECT_TRUE(during) << "no signal fell inside the rewrite";
    }
}

} // namespace

namespace {

// A collection on read-only media: a data file that can be read but not written (mode 0444;
// as root, who may write it anyway, the run is made as nobody) is browsed, searched, sorted
// and helped with, and every change is refused on row 25 with the alarm.
class ReadOnlyDataFile : public TapologInTerminal {
  protected:
    void Start() {
        WriteRecords({TitledRecord("Nosferatu"), TitledRecord("Metropolis")});
        fs::permissions(DataFile(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        before = ReadFileBytes(DataFile());
        TerminalSession::Options options = Options();
        if (::geteuid() == 0) {
            fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
            options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                 options.executable};
            options.executable = "/usr/bin/setpriv";
        }
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(options));
        OpenMainMenu();
    }

    // The key is refused with the alarm and the notice; any key then goes back to where it was.
    void ExpectRefused(const char* key, int row, int column, const std::string& back) {
        const int bells = session->Bells();
        session->Send(key);
        ASSERT_TRUE(session->WaitForText(25, 2,
                                         "The Inventory Data File is read-only--   "
                                         "Press any key..."))
            << key << "\n"
            << session->ScreenText();
        EXPECT_GT(session->Bells(), bells);
        session->Send("x");
        ASSERT_TRUE(session->WaitForText(row, column, back)) << session->ScreenText();
    }

    std::string before;
};

TEST_F(ReadOnlyDataFile, IsBrowsedAndSearchedButNeverChanged) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Sorted: Metropolis comes first.
    ASSERT_NO_FATAL_FAILURE(ListAllItemsByTitle("   1 of    2"));
    EXPECT_EQ(session->Text(4, 17, 10), "Metropolis");
    Press(F1, 5, 12, "Help Screen");
    Press(Esc, 1, 68, "   1 of    2");
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(F4, 25, 14, " F1 "));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(F8, 25, 14, " F1 "));
    EXPECT_EQ(session->Text(1, 68, 12), "   1 of    2");
    Press(Esc, 1, 36, "Main Menu");
    // Searched: the one title with "fer" in it.
    Press(Enter, 11, 32, "All items");
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(13, 32)) << session->ScreenText();
    Press(Enter, 10, 32, "Find by:");
    Press(Enter, 20, 2, "Enter the search pattern:");
    Press(std::string("fer") + Enter, 1, 68, "   1 of    1");
    EXPECT_EQ(session->Text(4, 17, 9), "Nosferatu");
    Press(Esc, 1, 36, "Main Menu");
    // Adding: refused, the highlight back on the inventory.
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(10, 30)) << session->ScreenText();
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(Enter, 8, 30, "See current inventory"));
    EXPECT_TRUE(WaitForHighlightAt(8, 30));
    // Quitting leaves the file as it was.
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(10, 30));
    session->Send(Down);
    ASSERT_TRUE(WaitForHighlightAt(14, 30));
    Press(Enter, 15, 30, "Are you sure?");
    session->Send("y");
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(ReadFileBytes(DataFile()), before);
}

} // namespace
