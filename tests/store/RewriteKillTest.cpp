// A deletion killed (SIGKILL) at any moment: a child process marks the record and
// rewrites the data file of a directory, the parent kills it and looks at what is left.

#include "platform/Errors.h"
#include "store/InventoryFile.h"
#include "store/RewriteWithout.h"
#include "tests/store/RewriteFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What the program does on a confirmed deletion, in the store: the rewrite (the copy, the
// backup, the rename), then the new file opened. Never returns.
[[noreturn]] void DeleteInChild(FileSystem& files, int directory, int n) {
    try {
        InventoryFile inventory(files, directory);
        inventory.Open();
        inventory.DeleteRecord(n);
        _exit(0);
    } catch (...) {
        _exit(3);
    }
}

struct Outcome {
    bool killed = false; // false: the child finished first
    int exitStatus = 0;  // when it finished
};

// Runs the deletion in a child stopping at the point; kills it there.
Outcome KillAtPoint(int directory, int n, int stopAt) {
    Outcome outcome;
    outcome.killed = ::KillAtPoint(
        stopAt, [&](FileSystem& files) -> int { DeleteInChild(files, directory, n); },
        outcome.exitStatus);
    return outcome;
}

// The next deletion after a killed one must come out whole, whatever Temp.Dat was left.
void DeleteAgainAndCheck(RewriteDir& d, int n,
                         const std::optional<std::string>& previous = std::nullopt) {
    const auto records = d.records;
    if (d.DataBytes() == BytesWithout(records, n)) return;
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", n);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, n));
    EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records));
    EXPECT_EQ(d.CheckState(n, false, previous), "");
}

TEST(RewriteKilled, AtEveryCallBoundaryTheDirectoryHoldsTheOldFileOrTheNewOne) {
    const auto records = NumberedRecords(2 * RewriteBlockRecords + 100);
    const int n = 13; // its record straddles a page boundary of the file
    const std::string previous = RecordBytes(NumberedRecords(2)); // the last deletion's backup
    int kills = 0, tempLeft = 0, old = 0, renewed = 0, previousKept = 0, noBackup = 0,
        oldBackedUp = 0;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stopped at point " + std::to_string(stopAt));
        RewriteDir d(records);
        WriteFileBytes(d.BackupFile(), previous);
        const Outcome outcome = KillAtPoint(d.fd, n, stopAt);
        if (!outcome.killed) {
            EXPECT_EQ(outcome.exitStatus, 0);
            EXPECT_EQ(d.DataBytes(), BytesWithout(records, n));
            EXPECT_EQ(d.CheckState(n, false), "");
            EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records));
            break;
        }
        ++kills;
        // Beside the new file the backup is the old one, never older (CheckState).
        ASSERT_EQ(d.CheckState(n, true, previous), "");
        tempLeft += std::filesystem::exists(d.TempFile());
        const std::string data = d.DataBytes();
        const bool backup = std::filesystem::exists(d.BackupFile());
        const std::string backupBytes = backup ? ReadFileBytes(d.BackupFile()) : "";
        old += data == RecordBytes(records);
        renewed += data == BytesWithout(records, n);
        previousKept += backupBytes == previous;
        noBackup += !backup;
        oldBackedUp += data == RecordBytes(records) && backupBytes == RecordBytes(records);
        DeleteAgainAndCheck(d, n, previous);
    }
    // The kills fell while Temp.Dat grew, once it was complete with the previous backup
    // still there, once that was put aside (no backup), once the backup was made (the old
    // file under both names), and after the rename.
    EXPECT_GT(kills, 30);
    EXPECT_GT(old, 0);
    EXPECT_GT(tempLeft, 5);
    EXPECT_GT(previousKept, 0);
    EXPECT_GT(noBackup, 0);
    EXPECT_GT(oldBackedUp, 0);
    EXPECT_GT(renewed, 0);
}

TEST(RewriteKilled, AtVariedMomentsOfALargeRewriteNoItemIsLost) {
    const auto records = NumberedRecords(9999);
    const int n = 5000;
    // How long a whole deletion takes here, so that the kills spread over it.
    std::chrono::nanoseconds whole{0};
    for (int i = 0; i < 3; ++i) {
        RewriteDir d(records);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) DeleteInChild(SystemFileSystem(), d.fd, n);
        int status = 0;
        ::waitpid(child, &status, 0);
        whole = std::max(whole, std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(d.DataBytes(), BytesWithout(records, n));
    }
    constexpr int Moments = 24;
    for (int i = 0; i <= Moments + 2; ++i) {
        const auto delay = whole * i / Moments;
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ns");
        RewriteDir d(records);
        const pid_t child = ::fork();
        if (child == 0) DeleteInChild(SystemFileSystem(), d.fd, n);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(d.CheckState(n, true), "");
        DeleteAgainAndCheck(d, n);
    }
}

} // namespace
