#include "platform/Errors.h"
#include "store/RewriteWithout.h"
#include "tests/store/RewriteFixture.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Block = RewriteBlockRecords;

TEST(RewriteWithout, LeavesOutTheRecordByNumberAndKeepsTheOrder) {
    struct Case {
        int count;
        int skipped;
    };
    const Case cases[] = {
        {2, 1},
        {3, 1},
        {3, 2},
        {3, 3},
        {2 * Block + 7, 1},
        {2 * Block + 7, Block},
        {2 * Block + 7, Block + 1},
        {2 * Block + 7, 2 * Block + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skipped) + " of " + std::to_string(c.count));
        auto records = NumberedRecords(c.count);
        // A real item whose record looks exactly like the marker is not the one going.
        records[c.skipped == 1 ? 1 : 0] = DeleteMarker();
        RewriteDir d(records);
        int steps = 0;
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", c.skipped, [&] { ++steps; });
        EXPECT_EQ(d.DataBytes(), BytesWithout(records, c.skipped));
        EXPECT_EQ(DirectoryEntries(d.dir.Path()),
                  (std::set<std::string>{"Tapolog.Dat", "Other.Dat"}));
        EXPECT_EQ(steps, (c.count + Block - 1) / Block) << "one step point before every block";
    }
}

TEST(RewriteWithout, ACutShortLastRecordIsCopiedAsItReads) {
    // 171 trailing bytes count as a record and read with NUL bytes after them.
    auto records = NumberedRecords(3);
    RewriteDir d(records);
    const std::string tail(171, 't');
    WriteFileBytes(d.DataFile(), RecordBytes(records) + tail);
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 2);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2) + tail + std::string(RecordSize - 171, '\0'));

    // Fewer than 170 are not a record and are not copied.
    WriteFileBytes(d.DataFile(), RecordBytes(records) + std::string(169, 't'));
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 3);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 3));
}

TEST(RewriteWithout, AnExistingTempDatIsNeitherReadNorFollowed) {
    TempDir outside;
    const auto outsideFile = outside.Path() / "Elsewhere.Dat";
    const std::string outsideBytes = "not Tapolog's\n";
    WriteFileBytes(outsideFile, outsideBytes);
    enum Kind { LongerStaleCopy, LinkToTheOtherFile, LinkOutside, DanglingLink };
    const std::pair<Kind, const char*> kinds[] = {
        {LongerStaleCopy, "a stale copy longer than the new file"},
        {LinkToTheOtherFile, "a link to a file beside the data file"},
        {LinkOutside, "a link to a file in another directory"},
        {DanglingLink, "a link to nothing"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        const auto records = NumberedRecords(4);
        RewriteDir d(records);
        switch (kind) {
        case LongerStaleCopy:
            WriteFileBytes(d.TempFile(), RecordBytes(NumberedRecords(9)));
            break;
        case LinkToTheOtherFile:
            std::filesystem::create_symlink("Other.Dat", d.TempFile());
            break;
        case LinkOutside:
            std::filesystem::create_symlink(outsideFile, d.TempFile());
            break;
        case DanglingLink:
            std::filesystem::create_symlink(d.dir.Path() / "Nowhere.Dat", d.TempFile());
            break;
        }
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 2);
        EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2));
        EXPECT_FALSE(std::filesystem::is_symlink(d.DataFile()));
        EXPECT_EQ(d.CheckState(2, false), "");
        EXPECT_EQ(ReadFileBytes(outsideFile), outsideBytes);
        EXPECT_FALSE(std::filesystem::exists(d.dir.Path() / "Nowhere.Dat"));
    }
}

TEST(RewriteWithout, ADirectoryNamedTempDatIsRefusedAndNothingChanges) {
    const auto records = NumberedRecords(3);
    RewriteDir d(records);
    std::filesystem::create_directory(d.TempFile());
    EXPECT_THROW(RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1), FileError);
    EXPECT_EQ(d.DataBytes(), RecordBytes(records));
    EXPECT_TRUE(std::filesystem::is_directory(d.TempFile()));
}

TEST(RewriteWithout, TheNewFileHasTheOldFilesPermissions) {
    struct Case {
        mode_t data;
        mode_t mask;
        mode_t expected;
    };
    const Case cases[] = {{0640, 022, 0640}, {0666, 027, 0640}, {0600, 0, 0600}, {0664, 002, 0664}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.data));
        RewriteDir d(NumberedRecords(2));
        ::chmod(d.DataFile().c_str(), c.data);
        const mode_t before = ::umask(c.mask);
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1);
        ::umask(before);
        struct stat info;
        ASSERT_EQ(::stat(d.DataFile().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
}

TEST(RewriteWithout, AStopAtAStepPointTakesTempDatAway) {
    // A signal ending the run arrives as an exception from the step point.
    struct Stop {};
    const auto records = NumberedRecords(2 * Block + 1);
    RewriteDir d(records);
    int steps = 0;
    EXPECT_THROW(RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1,
                                [&] {
                                    if (++steps == 2) throw Stop{};
                                }),
                 Stop);
    EXPECT_EQ(d.DataBytes(), RecordBytes(records));
    EXPECT_EQ(d.CheckState(1, false), "");
}

// A file layer that moves at most a few bytes a call and is interrupted every other call.
class Stingy : public FileSystem {
  public:
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        if (Interrupt()) return -1;
        return FileSystem::PRead(fd, buffer, std::min<size_t>(count, 4093), offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (Interrupt()) return -1;
        return FileSystem::PWrite(fd, buffer, std::min<size_t>(count, 1001), offset);
    }

  private:
    bool Interrupt() {
        if ((++calls & 1) == 0) return false;
        errno = EINTR;
        return true;
    }
    int calls = 0;
};

TEST(RewriteWithout, ShortAndInterruptedTransfersAreCarriedOn) {
    const auto records = NumberedRecords(Block + 50);
    RewriteDir d(records);
    Stingy files;
    RewriteWithout(files, d.fd, "Tapolog.Dat", 17);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 17));
}

// A disk that stops taking bytes without saying why.
class Stalled : public FileSystem {
  public:
    ssize_t PWrite(int, const void*, size_t, off_t) override { return 0; }
};

TEST(RewriteWithout, AWriteThatMakesNoProgressIsAFullDisk) {
    const auto records = NumberedRecords(3);
    RewriteDir d(records);
    Stalled files;
    try {
        RewriteWithout(files, d.fd, "Tapolog.Dat", 1);
        FAIL() << "the rewrite should have failed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.error, ENOSPC);
        EXPECT_EQ(error.file, "Temp.Dat");
    }
    EXPECT_EQ(d.DataBytes(), RecordBytes(records));
    EXPECT_EQ(d.CheckState(1, false), "");
}

// A file layer that fails its n-th call (of any kind) and tells which call that was.
class FailingCall : public FileSystem {
  public:
    FailingCall(int failAt, int directory) : failAt(failAt), directory(directory) {}

    int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
        const bool temp = std::string(name) == TempFileName;
        if (Fault(temp ? "open Temp.Dat" : "open data file", EIO)) return -1;
        const int fd = FileSystem::OpenAt(dir, name, flags, mode);
        if (temp) tempFd = fd;
        return fd;
    }
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        if (Fault("read", EIO)) return -1;
        return FileSystem::PRead(fd, buffer, count, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (Fault("write", ENOSPC)) return -1;
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override {
        if (Fault(fd == directory ? "flush directory" : "flush Temp.Dat", EIO)) return -1;
        return FileSystem::FSync(fd);
    }
    int FStat(int fd, struct stat* info) override {
        if (Fault("examine", EIO)) return -1;
        return FileSystem::FStat(fd, info);
    }
    int Close(int fd) override {
        const bool failed = Fault(fd == tempFd ? "close Temp.Dat" : "close data file", EIO);
        FileSystem::Close(fd); // the descriptor is gone either way, as with the real call
        if (failed) errno = EIO;
        return failed ? -1 : 0;
    }
    int RenameAt(int dir, const char* from, const char* to) override {
        if (Fault("rename", EIO)) return -1;
        const int result = FileSystem::RenameAt(dir, from, to);
        renamed = result == 0;
        return result;
    }
    int UnlinkAt(int dir, const char* name) override {
        if (Fault("remove Temp.Dat", EIO)) return -1;
        return FileSystem::UnlinkAt(dir, name);
    }

    std::string failed; // the call that was made to fail, if any
    int injectedError = 0;
    bool renamed = false;

  private:
    bool Fault(const char* what, int error) {
        if (++calls != failAt) return false;
        failed = what;
        injectedError = error;
        errno = error;
        return true;
    }
    int failAt;
    int directory;
    int calls = 0;
    int tempFd = -1;
};

TEST(RewriteWithout, AFailureAtAnyCallLeavesTheOldFileOrTheNewOneAndNoTempDat) {
    const auto records = NumberedRecords(2 * Block + 100);
    const int skipped = Block + 3;
    std::multiset<std::string> faulted;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE("call " + std::to_string(failAt));
        RewriteDir d(records);
        FailingCall files(failAt, d.fd);
        bool threw = false;
        try {
            RewriteWithout(files, d.fd, "Tapolog.Dat", skipped);
        } catch (const FileError& error) {
            threw = true;
            EXPECT_EQ(error.error, files.injectedError) << error.what();
        }
        if (files.failed.empty()) {
            EXPECT_FALSE(threw);
            EXPECT_EQ(d.DataBytes(), BytesWithout(records, skipped));
            break;
        }
        SCOPED_TRACE(files.failed);
        faulted.insert(files.failed);
        // Only the read-only descriptor's close may fail unnoticed: nothing depends on it.
        EXPECT_EQ(threw, files.failed != "close data file");
        EXPECT_EQ(d.DataBytes(),
                  files.renamed ? BytesWithout(records, skipped) : RecordBytes(records));
        EXPECT_EQ(d.CheckState(skipped, false), "");
    }
    // Every call of the rewrite was made to fail once: three blocks are read and written.
    const std::pair<const char*, std::size_t> calls[] = {
        {"open data file", 1},
        {"examine", 1},
        {"remove Temp.Dat", 1},
        {"open Temp.Dat", 1},
        {"read", 3},
        {"write", 3},
        {"flush Temp.Dat", 1},
        {"close Temp.Dat", 1},
        {"rename", 1},
        {"flush directory", 1},
        {"close data file", 1},
    };
    std::size_t total = 0;
    for (const auto& [call, count] : calls) {
        EXPECT_EQ(faulted.count(call), count) << call;
        total += count;
    }
    EXPECT_EQ(faulted.size(), total);
}

} // namespace
