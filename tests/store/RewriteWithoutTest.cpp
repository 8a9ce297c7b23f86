/*
 * Checks that deleting one record, by copying the others into Temp.Dat and renaming that over
 * Tapolog.Dat, leaves either the whole old file or the whole new one. The tests lay out a
 * directory, run RewriteWithout on it directly or through InventoryFile::DeleteRecord, and then
 * compare file bytes and directory entries. Faults come in through classes derived from
 * FileSystem, which override single calls and pass others on to the real disk. The order relied on
 * is copy, flush, backup, rename, flush of the directory: a failure that stops the run before the
 * rename leaves the old data, one after it the new. A backup that cannot be made shows as
 * RewriteNotMade, other failures as FileError.
 */
#include "platform/Errors.h"
#include "store/InventoryFile.h"
#include "store/RewriteWithout.h"
#include "tests/store/RewriteFixture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Block = RewriteBlockRecords;

TEST(RewriteWithout, LeavesOutTheRecordByNumberAndKeepsTheOrder) {
    struct Case {
        int count;
        int skipped;
    };
    // Record numbers start at 1. The long cases fill two blocks and put 7 records in a third, and
    // the skipped record is the first of the file, the last of a block, the first of the next
    // block and the last of all: the places where an error of one in the block arithmetic would
    // show.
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
        // The record titled by TitledDelete must be among those kept, so it goes to index 1 when
        // record 1 (index 0) is skipped and to index 0 otherwise. A rewrite that chose by title
        // would drop it as well and the bytes would differ.
        auto records = NumberedRecords(c.count);
        // A real item titled "Delete" is not the one going.
        records[c.skipped == 1 ? 1 : 0] = TitledDelete();
        RewriteDir d(records);
        int steps = 0;
        // The callback only counts here; a later test throws from it to stop the copy.
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", c.skipped, [&] { ++steps; });
        EXPECT_EQ(d.DataBytes(), BytesWithout(records, c.skipped));
        EXPECT_EQ(DirectoryEntries(d.dir.Path()),
                  (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak", "Other.Dat"}));
        EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records)) << "the backup is whole";
        // Division rounded up: for 2 * Block + 7 records it is (3 * Block + 6) / Block = 3, two
        // full blocks and the rest. The skipped record still counts, because blocks are measured
        // in the old file.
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
    // Two whole records stay, then the tail as a third, filled up with NUL bytes to RecordSize:
    // the new file ends on a record boundary although the old one did not.
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2) + tail + std::string(RecordSize - 171, '\0'));

    // Fewer than 170 are not a record and are not copied.
    WriteFileBytes(d.DataFile(), RecordBytes(records) + std::string(169, 't'));
    // The data file is now the one the first call renamed into place, so this run also has a
    // backup to replace. Record 3 is the last whole one; the 169 bytes after it must not come
    // through in its place.
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 3);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 3));
}

TEST(RewriteWithout, AnExistingTempDatIsNeitherReadNorFollowed) {
    TempDir outside;
    const auto outsideFile = outside.Path() / "Elsewhere.Dat";
    const std::string outsideBytes = "not Tapolog's\n";
    WriteFileBytes(outsideFile, outsideBytes);
    enum Kind { LongerStaleCopy, LinkToTheOtherFile, LinkOutside, DanglingLink };
    // In each case the right outcome is the same: the entry called Temp.Dat is taken away and a
    // new file made. Opening the existing entry instead would write through the links or keep old
    // bytes.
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
            // Nine records against the three that the new file gets: reused without being cut, the
            // file would keep six stale records at its end.
            WriteFileBytes(d.TempFile(), RecordBytes(NumberedRecords(9)));
            break;
        case LinkToTheOtherFile:
            // A relative target is resolved from the directory of the link, so this reaches the
            // Other.Dat beside it, not one in the process's working directory.
            std::filesystem::create_symlink("Other.Dat", d.TempFile());
            break;
        case LinkOutside:
            std::filesystem::create_symlink(outsideFile, d.TempFile());
            break;
        case DanglingLink:
            // Opening a dangling link with O_CREAT but without O_EXCL would create the file it
            // points to, which the check for Nowhere.Dat below would notice.
            std::filesystem::create_symlink(d.dir.Path() / "Nowhere.Dat", d.TempFile());
            break;
        }
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 2);
        EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2));
        // rename moves a link itself and not its target, so a link left in place as Temp.Dat would
        // end up as the data file.
        EXPECT_FALSE(std::filesystem::is_symlink(d.DataFile()));
        EXPECT_EQ(d.CheckState(2, false), "");
        EXPECT_EQ(ReadFileBytes(outsideFile), outsideBytes);
        EXPECT_FALSE(std::filesystem::exists(d.dir.Path() / "Nowhere.Dat"));
        EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records));
    }
}

TEST(RewriteWithout, ADirectoryNamedTempDatIsRefusedAndNothingChanges) {
    const auto records = NumberedRecords(3);
    RewriteDir d(records);
    std::filesystem::create_directory(d.TempFile());
    // Unlinking does not remove a directory, so the name cannot be freed. The missing backup below
    // shows that the run stopped before it touched Tapolog.Bak.
    EXPECT_THROW(RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1), FileError);
    EXPECT_EQ(d.DataBytes(), RecordBytes(records));
    EXPECT_TRUE(std::filesystem::is_directory(d.TempFile()));
    EXPECT_FALSE(std::filesystem::exists(d.BackupFile()));
}

// Tapolog.Dat leading to a file named Temp.Dat: making the new file would take the name
// from the inventory, and a failure then would remove it.
TEST(RewriteWithout, ADataFileNamedTempDatIsRefusedAndNothingChanges) {
    // The second spelling is another file where case counts, but the same one where it does not,
    // so both must be refused.
    for (const char* name : {"Temp.Dat", "TEMP.DAT"}) {
        SCOPED_TRACE(name);
        const auto records = NumberedRecords(3);
        RewriteDir d(records);
        const auto real = d.dir.Path() / name;
        std::filesystem::rename(d.DataFile(), real);
        std::filesystem::create_symlink(name, d.DataFile());
        InventoryFile inventory(SystemFileSystem(), d.fd);
        // Opening such a file has to succeed, as the call stands outside EXPECT_THROW: only the
        // deletion is refused, with DataFileRefused.
        inventory.Open();
        EXPECT_THROW(inventory.DeleteRecord(1), DataFileRefused);
        EXPECT_EQ(ReadFileBytes(real), RecordBytes(records));
        EXPECT_TRUE(std::filesystem::is_symlink(d.DataFile()));
        EXPECT_FALSE(std::filesystem::exists(d.BackupFile()));
    }
}

TEST(RewriteWithout, AFailedFlushNamesTheDirectoryTheDataFileIsIn) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link to another directory" : "in the working directory");
        const auto records = NumberedRecords(3);
        RewriteDir d(records);
        TempDir elsewhere;
        if (linked) {
            // A rename works only within one file system, so both temporary directories must be on
            // the same one.
            std::filesystem::rename(d.DataFile(), elsewhere.Path() / "Real.Dat");
            std::filesystem::create_symlink(elsewhere.Path() / "Real.Dat", d.DataFile());
        }
        // The new file is made beside the file the link leads to, so that is the directory to be
        // flushed and named in the error. A message about the working directory would send the
        // user to the wrong place.
        DirectoryCannotFlush files;
        InventoryFile inventory(files, d.fd);
        inventory.Open();
        try {
            inventory.DeleteRecord(2);
            // Records the failure without leaving the test, so the linked case still runs after
            // the plain one.
            ADD_FAILURE() << "the deletion should have failed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation, "flush");
            // canonical resolves links in the temporary path itself; without it the names could
            // differ where the temporary directory is reached through a link.
            EXPECT_EQ(error.file, linked ? "the directory " +
                                               std::filesystem::canonical(elsewhere.Path()).string()
                                         : std::string("the working directory"));
        }
    }
}

TEST(RewriteWithout, NoFreeInodeForTempDatIsRefusedAndNothingChanges) {
    TempDir dir;
    // A file system of four inodes: its root, the data file and two more, taken up.
    if (geteuid() != 0 ||
        ::mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=1m,nr_inodes=4") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const auto records = NumberedRecords(3);
    {
        WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(records));
        // Runs until open fails and not for a fixed count: Filler0 and Filler1 take the last two
        // inodes and Filler2 is refused. Temp.Dat then finds none free, although there is still
        // room for bytes.
        for (int i = 0;; ++i) {
            const auto file = dir.Path() / ("Filler" + std::to_string(i));
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) break;
            ::close(fd);
        }
        // Lives in the inner block so that it is destroyed before umount, which fails as busy
        // while a descriptor on the mounted directory is open.
        const OpenDirectory directory(dir.Path());
        try {
            RewriteWithout(SystemFileSystem(), directory.fd, "Tapolog.Dat", 2);
            // Not FAIL, which would return from the test here and leave the file system mounted.
            ADD_FAILURE() << "the rewrite should have failed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.file, "Temp.Dat");
            EXPECT_EQ(error.error, ENOSPC);
        }
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), RecordBytes(records));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Temp.Dat"));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak"));
    }
    ::umount(dir.Path().c_str());
}

TEST(RewriteWithout, ABackupNameTakenByOtherThanARegularFileIsLeftAlone) {
    enum Kind { Directory, LinkToTheOtherFile, Fifo };
    // None of these can be an earlier backup, so the deletion goes ahead and the entry stays what
    // it was.
    const std::pair<Kind, const char*> kinds[] = {
        {Directory, "a directory"},
        {LinkToTheOtherFile, "a link to a file beside the data file"},
        {Fifo, "a named pipe"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        const auto records = NumberedRecords(4);
        RewriteDir d(records);
        switch (kind) {
        case Directory:
            std::filesystem::create_directory(d.BackupFile());
            // A file inside shows that the directory was neither emptied nor replaced by another.
            WriteFileBytes(d.BackupFile() / "inside", "kept");
            break;
        case LinkToTheOtherFile:
            std::filesystem::create_symlink("Other.Dat", d.BackupFile());
            break;
        case Fifo:
            ASSERT_EQ(::mkfifo(d.BackupFile().c_str(), 0600), 0);
            break;
        }
        // symlink_status looks at the entry itself; status would follow the link and report the
        // regular file behind it. Only the type is compared for the pipe, since opening it to read
        // would block until a writer came.
        const auto before = std::filesystem::symlink_status(d.BackupFile()).type();
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 2);
        EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2));
        EXPECT_EQ(std::filesystem::symlink_status(d.BackupFile()).type(), before);
        EXPECT_EQ(ReadFileBytes(d.OtherFile()), d.otherBytes);
        if (kind == Directory) {
            EXPECT_EQ(ReadFileBytes(d.BackupFile() / "inside"), "kept");
        }
        EXPECT_FALSE(std::filesystem::exists(d.TempFile()));
    }
}

TEST(RewriteWithout, ThePreviousBackupIsReplacedByTheFileBeforeThisDeletion) {
    const auto records = NumberedRecords(4);
    RewriteDir d(records);
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1);
    // Numbers refer to the file as it stands: the first call leaves records 2, 3 and 4, so number
    // 1 is now record 2, and records 3 and 4 (indexes 2 and 3) remain.
    RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1);
    // One generation: the backup holds the three items before the second deletion.
    EXPECT_EQ(ReadFileBytes(d.BackupFile()), BytesWithout(records, 1));
    EXPECT_EQ(d.DataBytes(), RecordBytes({records[2], records[3]}));
    EXPECT_EQ(DirectoryEntries(d.dir.Path()),
              (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak", "Other.Dat"}));
}

TEST(RewriteWithout, TheNewFileHasTheOldFilesPermissions) {
    struct Case {
        mode_t data;
        mode_t mask;
        mode_t expected;
    };
    // What is expected is the old mode less the bits of the umask: 0666 with mask 027 gives 0640,
    // while 0640 with mask 022 loses nothing, because neither masked bit was set.
    const Case cases[] = {{0640, 022, 0640}, {0666, 027, 0640}, {0600, 0, 0600}, {0664, 002, 0664}};
    for (const Case& c : cases) {
        // The trace prints the mode in decimal, so 0640 shows as 416.
        SCOPED_TRACE(std::to_string(c.data));
        RewriteDir d(NumberedRecords(2));
        ::chmod(d.DataFile().c_str(), c.data);
        // The mask belongs to the whole process, so it is put back right after the call, before
        // anything else creates files.
        const mode_t before = ::umask(c.mask);
        RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 1);
        ::umask(before);
        struct stat info;
        ASSERT_EQ(::stat(d.DataFile().c_str(), &info), 0);
        // st_mode also holds the file type; 07777 keeps the permission bits with set-user-ID,
        // set-group-ID and sticky.
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
}

TEST(RewriteWithout, AStopAtAStepPointTakesTempDatAway) {
    // A signal ending the run arrives as an exception from the step point.
    struct Stop {};
    // Three blocks, so that the throw at the second step point comes when one block has been
    // copied and Temp.Dat really exists. Stop derives from nothing, so the clean-up cannot depend
    // on catching a known exception type.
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
    // A read of 10000 bytes arrives as 4093, 4093 and 1814. The caller must move both buffer and
    // offset on by what came, not by what it asked for.
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        if (Interrupt()) return -1;
        return FileSystem::PRead(fd, buffer, std::min<size_t>(count, 4093), offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (Interrupt()) return -1;
        return FileSystem::PWrite(fd, buffer, std::min<size_t>(count, 1001), offset);
    }

  private:
    // Odd calls fail with EINTR and even ones go through, reads and writes sharing one count. A
    // caller that repeats an interrupted call straight away therefore gets on at the next try.
    bool Interrupt() {
        if ((++calls & 1) == 0) return false;
        errno = EINTR;
        return true;
    }
    int calls = 0;
};

TEST(RewriteWithout, ShortAndInterruptedTransfersAreCarriedOn) {
    // More than one block, with the skipped record inside the first, so short transfers happen on
    // both sides of a gap and across a block boundary.
    const auto records = NumberedRecords(Block + 50);
    RewriteDir d(records);
    Stingy files;
    RewriteWithout(files, d.fd, "Tapolog.Dat", 17);
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 17));
}

// A disk that stops taking bytes without saying why.
class Stalled : public FileSystem {
  public:
    // Zero is no error and sets no errno. A loop that just went on with the remaining bytes would
    // never end, so the rewrite has to take it for a failure and supply ENOSPC itself.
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
    // failAt counts from 1. The directory's descriptor is needed so that FSync can tell a flush of
    // the directory from one of a file.
    FailingCall(int failAt, int directory) : failAt(failAt), directory(directory) {}

    int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
        const bool temp = std::string(name) == TempFileName;
        if (Fault(temp          ? "open Temp.Dat"
                  : Aside(name) ? "reserve backup's name"
                                : "open data file",
                  EIO))
            return -1;
        const int fd = FileSystem::OpenAt(dir, name, flags, mode);
        // Later calls carry only a number, so this is how writes, flushes and closes of Temp.Dat
        // are recognised.
        if (temp) tempFd = fd;
        return fd;
    }
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        if (Fault("read", EIO)) return -1;
        return FileSystem::PRead(fd, buffer, count, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        // Only Temp.Dat is written: a write to the old file is a fault of its own.
        if (fd != tempFd) dataWritten = true;
        if (Fault("write Temp.Dat", ENOSPC)) return -1;
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override {
        const char* what = fd == directory ? "flush directory"
                           : fd == tempFd  ? "flush Temp.Dat"
                                           : "flush data file";
        if (Fault(what, EIO)) return -1;
        return FileSystem::FSync(fd);
    }
    int FStat(int fd, struct stat* info) override {
        if (Fault("examine", EIO)) return -1;
        return FileSystem::FStat(fd, info);
    }
    int StatAt(int dir, const char* name, struct stat* info) override {
        if (Fault(std::string(name) == BackupFileName ? "examine backup"
                                                      : "examine data file's name",
                  EIO))
            return -1;
        return FileSystem::StatAt(dir, name, info);
    }
    int LinkAt(int dir, const char* existing, const char* name) override {
        if (Fault("link backup", linkError)) return -1;
        return FileSystem::LinkAt(dir, existing, name);
    }
    int Close(int fd) override {
        // The label and the fault are settled while tempFd still holds the number; resetting it
        // first would name this an ordinary close.
        const bool failed = Fault(fd == tempFd ? "close Temp.Dat" : "close", EIO);
        if (fd == tempFd) tempFd = -1; // its number may be given to the next file opened
        FileSystem::Close(fd);         // the descriptor is gone either way, as with the real call
        // Set again because the real close in between may have changed errno, and the test
        // compares the reported error with the injected one.
        if (failed) errno = EIO;
        return failed ? -1 : 0;
    }
    int RenameAt(int dir, const char* from, const char* to) override {
        const std::string source = from;
        if (Fault(source == TempFileName     ? "rename"
                  : source == BackupFileName ? "put backup aside"
                                             : "put backup back",
                  EIO))
            return -1;
        const int result = FileSystem::RenameAt(dir, from, to);
        // Only a real rename that succeeded counts; an injected failure has returned above and
        // leaves this false.
        if (source == TempFileName) renamed = result == 0;
        return result;
    }
    int UnlinkAt(int dir, const char* name) override {
        const std::string entry = name;
        if (Fault(entry == TempFileName ? "remove Temp.Dat"
                  : Aside(name)         ? "remove previous backup"
                                        : "remove backup",
                  EIO))
            return -1;
        return FileSystem::UnlinkAt(dir, name);
    }

    std::string failed; // the call that was made to fail, if any
    int injectedError = 0;
    int linkError = EIO;
    bool renamed = false;
    bool dataWritten = false;

  private:
    // rfind with position 0 can match only at the start, so this is a prefix test: Tapolog.Bak
    // itself, without the leading dot, does not match.
    static bool Aside(const char* name) { return std::string(name).rfind(".Tapolog.Bak.", 0) == 0; }
    // Exactly one call fails in an object's life: afterwards the count is past failAt, so the
    // calls that clean up or put the backup back reach the real disk. A failAt beyond the last
    // call leaves failed empty, which the test takes as its sign to stop.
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

// The names of the previous backup put aside and left behind, with what they hold.
std::map<std::string, std::string> LeftAside(const RewriteDir& d) {
    std::map<std::string, std::string> left;
    for (const auto& name : DirectoryEntries(d.dir.Path()))
        if (name.rfind(".Tapolog.Bak.", 0) == 0) left[name] = ReadFileBytes(d.dir.Path() / name);
    return left;
}

TEST(RewriteWithout, AFailureAtAnyCallLeavesTheOldFileOrTheNewOneAndNoTempDat) {
    const auto records = NumberedRecords(2 * Block + 100);
    // The third record of the second block, so there are whole records to copy before and after it
    // and all three blocks are written.
    const int skipped = Block + 3;
    const std::string previous = RecordBytes(NumberedRecords(2)); // the last deletion's backup
    // What is left as Tapolog.Bak when the call fails.
    enum Backup { Previous, Old };
    enum Ending { Done, Fails, NotMade }; // the deletion is made, ends the run, or is given up
    struct Expected {
        std::size_t calls; // how often the call is made
        Ending ending;
        bool renewed; // the new file is the data file
        Backup backup;
    };
    // One row for each label that FailingCall gives to a call made in a run without earlier
    // trouble. Whoever adds, drops or repeats a call in the rewrite has to change this table, as
    // the counts are checked at the end.
    const std::map<std::string, Expected> expected = {
        {"open data file", {1, Fails, false, Previous}},
        {"examine", {2, Fails, false, Previous}}, // before the copy and after it
        {"remove Temp.Dat", {1, Fails, false, Previous}},
        {"open Temp.Dat", {1, Fails, false, Previous}},
        {"read", {3, Fails, false, Previous}}, // three blocks
        {"write Temp.Dat", {3, Fails, false, Previous}},
        {"flush Temp.Dat", {1, Fails, false, Previous}},
        // Flushed, the copy is safe: a failing close is a warning and the deletion goes on.
        {"close Temp.Dat", {1, Done, true, Old}},
        {"examine data file's name", {1, Fails, false, Previous}},
        // Where the backup cannot be made as this deletion's, nothing is deleted.
        {"examine backup", {1, NotMade, false, Previous}},
        {"reserve backup's name", {1, NotMade, false, Previous}},
        {"put backup aside", {1, NotMade, false, Previous}},
        {"link backup", {1, NotMade, false, Previous}},
        {"rename", {1, NotMade, false, Previous}},
        // The empty file that reserved the name for the previous backup, and the data file
        // read from, after the rename: nothing depends on either close.
        {"close", {2, Done, true, Old}},
        // What stays is a copy of the previous backup under a name nobody uses.
        {"remove previous backup", {1, Done, true, Old}},
        // After the rename the backup is the old file, whatever fails.
        {"flush directory", {1, Fails, true, Old}},
    };
    // A multiset, because one label can fail in several rounds: read, for one, goes in three
    // times, once for each block.
    std::multiset<std::string> faulted;
    // Each round starts from a fresh directory and fails one call later than the last. The rows
    // add up to 23 calls, so round 24 meets no fault and ends the loop.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE("call " + std::to_string(failAt));
        RewriteDir d(records);
        WriteFileBytes(d.BackupFile(), previous);
        FailingCall files(failAt, d.fd);
        Ending ending = Done;
        // Stays empty when the rewrite throws, so the checks on warnings and noBackup below hold
        // for those rounds too.
        RewriteResult result;
        try {
            result = RewriteWithout(files, d.fd, "Tapolog.Dat", skipped);
        } catch (const RewriteNotMade& notMade) {
            ending = NotMade;
            EXPECT_EQ(notMade.error, files.injectedError) << notMade.what();
        } catch (const FileError& error) {
            ending = Fails;
            EXPECT_EQ(error.error, files.injectedError) << error.what();
        }
        // The fault was never reached: this is the undisturbed run, checked for its full result
        // before the loop ends.
        if (files.failed.empty()) {
            EXPECT_EQ(ending, Done);
            EXPECT_EQ(d.DataBytes(), BytesWithout(records, skipped));
            EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records));
            EXPECT_EQ(d.CheckState(skipped, false), "");
            break;
        }
        SCOPED_TRACE(files.failed);
        EXPECT_FALSE(files.dataWritten);
        faulted.insert(files.failed);
        // Of all the faults only a failing close of Temp.Dat may warn; the other rounds that end
        // in Done must do so silently.
        EXPECT_EQ(result.warnings, files.failed == "close Temp.Dat"
                                       ? std::vector<std::string>{"cannot close Temp.Dat: " +
                                                                  std::string(std::strerror(EIO)) +
                                                                  " (everything written had "
                                                                  "reached the disk)"}
                                       : std::vector<std::string>{});
        EXPECT_EQ(result.noBackup, "");
        const auto it = expected.find(files.failed);
        // Stops the test on a label that has no row, since the iterator is dereferenced next.
        ASSERT_NE(it, expected.end());
        const Expected& e = it->second;
        EXPECT_EQ(ending, e.ending);
        // A failed flush of the directory is the case where these part from the ending: the run
        // reports an error, yet the rename has happened and is not undone, so the data is the new
        // file and the backup the old one.
        EXPECT_EQ(files.renamed, e.renewed);
        EXPECT_EQ(d.DataBytes(), e.renewed ? BytesWithout(records, skipped) : RecordBytes(records));
        EXPECT_FALSE(std::filesystem::exists(d.TempFile()));
        EXPECT_EQ(ReadFileBytes(d.BackupFile()),
                  e.backup == Previous ? previous : RecordBytes(records));
        const auto aside = LeftAside(d);
        // The size is checked before begin() is dereferenced, as the map would be empty if nothing
        // had been left. In every other round the name put aside must be gone again, removed or
        // moved back.
        if (files.failed == "remove previous backup")
            EXPECT_EQ(aside.size() == 1 ? aside.begin()->second : "", previous);
        else
            EXPECT_TRUE(aside.empty());
    }
    // Every call of the rewrite was made to fail once.
    std::size_t total = 0;
    for (const auto& [call, e] : expected) {
        // count gives 0 for a label never met, so a call the rewrite no longer makes shows up here
        // as well as one it makes more often.
        EXPECT_EQ(faulted.count(call), e.calls) << call;
        total += e.calls;
    }
    EXPECT_EQ(faulted.size(), total);
}

TEST(RewriteWithout, WithoutHardLinksTheDeletionIsMadeWithNoBackupAndOtherwiseNotAtAll) {
    const struct {
        int error;
        bool noHardLinks; // the file system gives no file a second name: deleted, no backup
    } cases[] = {
        {EPERM, true}, {EMLINK, true},  {EOPNOTSUPP, true}, {EXDEV, true},
        {EIO, false},  {ENOSPC, false}, {EDQUOT, false},    {EACCES, false},
    };
    const auto records = NumberedRecords(4);
    const std::string previous = RecordBytes(NumberedRecords(2));
    for (const auto& c : cases) {
        // Each error is tried with and without an earlier backup, 16 runs in all, because an
        // earlier one has to be removed in the first group and kept in the second.
        for (const bool hadBackup : {true, false}) {
            SCOPED_TRACE(std::string(std::strerror(c.error)) +
                         (hadBackup ? ", a previous backup" : ", no backup yet"));
            RewriteDir d(records);
            if (hadBackup) WriteFileBytes(d.BackupFile(), previous);
            LinksFail files(c.error);
            if (c.noHardLinks) {
                const RewriteResult result = RewriteWithout(files, d.fd, "Tapolog.Dat", 2);
                // The deletion went through, so the missing backup is told in the result and not
                // by an exception.
                EXPECT_EQ(result.noBackup, "no hard links on this disk");
                EXPECT_EQ(d.DataBytes(), BytesWithout(records, 2));
                // None rather than an older one.
                EXPECT_EQ(DirectoryEntries(d.dir.Path()),
                          (std::set<std::string>{"Tapolog.Dat", "Other.Dat"}));
                continue;
            }
            try {
                RewriteWithout(files, d.fd, "Tapolog.Dat", 2);
                ADD_FAILURE() << "the deletion should have been given up";
            } catch (const RewriteNotMade& notMade) {
                // For ENOSPC this reads "Tapolog.Bak: No space left on device: not deleted".
                EXPECT_EQ(notMade.Notice(),
                          "Tapolog.Bak: " + std::string(std::strerror(c.error)) + ": not deleted");
            }
            EXPECT_EQ(d.DataBytes(), RecordBytes(records));
            if (hadBackup) {
                EXPECT_EQ(ReadFileBytes(d.BackupFile()), previous);
            }
            // Comparing the whole listing also proves that neither Temp.Dat nor a backup under a
            // put-aside name is left.
            std::set<std::string> left{"Tapolog.Dat", "Other.Dat"};
            if (hadBackup) left.insert("Tapolog.Bak");
            EXPECT_EQ(DirectoryEntries(d.dir.Path()), left);
        }
    }
}

TEST(RewriteWithout, ABackupThatIsTheDataFileItselfIsThisDeletionsBackup) {
    // As a deletion stopped between the link and the rename leaves it.
    const auto records = NumberedRecords(3);
    RewriteDir d(records);
    // Both names now lead to one file. Renaming Temp.Dat over Tapolog.Dat changes only that name,
    // so Tapolog.Bak goes on holding all three records; changing the file in place would have
    // altered the backup too.
    std::filesystem::create_hard_link(d.DataFile(), d.BackupFile());
    const RewriteResult result = RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 3);
    EXPECT_EQ(result.noBackup, "");
    EXPECT_EQ(d.DataBytes(), BytesWithout(records, 3));
    EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(records));
    EXPECT_EQ(d.CheckState(3, false), "");
}

// A directory shared by several users (mode 1777) where the backup belongs to one and the
// data file to another, who deletes: the backup cannot be replaced, so nothing is deleted.
// Needs the right to give files away; run as another user in a child.
TEST(RewriteWithout, InASharedDirectoryAnotherUsersBackupStopsTheDeletion) {
    if (::geteuid() != 0) GTEST_SKIP() << "setting owners needs root";
    constexpr uid_t Deleter = 65534, Owner = 65533;
    const auto records = NumberedRecords(3);
    const std::string previous = RecordBytes(NumberedRecords(1));
    RewriteDir d(records);
    WriteFileBytes(d.BackupFile(), previous);
    // The leading 1 is the sticky bit: everyone may create entries, but an entry can be renamed or
    // removed only by its owner, the directory's owner or root.
    ASSERT_EQ(::chmod(d.dir.Path().c_str(), 01777), 0);
    ASSERT_EQ(::chown(d.DataFile().c_str(), Deleter, Deleter), 0);
    ASSERT_EQ(::chown(d.BackupFile().c_str(), Owner, Owner), 0);
    // Readable for the deleter but not writable, so neither the name nor the contents can be
    // changed by that user.
    ASSERT_EQ(::chmod(d.BackupFile().c_str(), 0644), 0);
    // The change of user cannot be taken back by an ordinary process, so it is made in a child,
    // and the parent stays root for the checks and the clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid to another group would be
        // refused.
        if (::setgid(Deleter) != 0 || ::setuid(Deleter) != 0) _exit(4);
        try {
            RewriteWithout(SystemFileSystem(), d.fd, "Tapolog.Dat", 2);
            // _exit ends the child at once, so it neither runs on into the parent's checks nor
            // destroys its copy of d. The code carries the outcome: 0 deleted, 2 given up with
            // EPERM, 3 given up with another error, 4 user not changed, 5 any other exception.
            _exit(0);
        } catch (const RewriteNotMade& notMade) {
            _exit(notMade.error == EPERM ? 2 : 3);
        } catch (...) {
            _exit(5);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only for a child that exited by itself, not for one ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "given up on EPERM";
    EXPECT_EQ(d.DataBytes(), RecordBytes(records));
    EXPECT_EQ(ReadFileBytes(d.BackupFile()), previous);
    EXPECT_EQ(DirectoryEntries(d.dir.Path()),
              (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak", "Other.Dat"}));
}

} // namespace
