/*
 * Checks how the inventory's data file is opened, counted, read, written and locked, and what is
 * left on disk when a step fails. A typical test writes a file into a TempDir, opens that
 * directory, gives its descriptor and a file system to an InventoryFile, and compares the bytes on
 * disk afterwards. Failures are staged by subclasses of FileSystem that override a few calls and
 * hand the rest to the real one. Records pass through RecordBuffer: it is filled before
 * WriteRecord and holds the result after ReadRecord, and Open or OpenForReading has to come before
 * either.
 */
#include "store/DirectoryLock.h"
#include "platform/Errors.h"
#include "store/InventoryFile.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/TestRun.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The record starts as all 'x', so a store that runs past its field shows up as a missing 'x' in
// another one.
TEST(RecordFields, StoreCutsOrPadsAndTouchesOnlyItsField) {
    InventoryRecord record;
    record.fill('x');
    StoreField(record, Field::ShowTitle, std::string(60, 'a'));
    EXPECT_EQ(ReadField(record, Field::ShowTitle), std::string(50, 'a'));
    EXPECT_EQ(ReadField(record, Field::EpisodeTitle), std::string(50, 'x'));

    // An empty value still writes the full width: 50 spaces replace the 50 'a's, so no old text
    // stays behind.
    StoreField(record, Field::ShowTitle, "");
    EXPECT_EQ(ReadField(record, Field::ShowTitle), std::string(50, ' '));

    // This field is 3 wide, so ten digits are cut to the first three.
    StoreField(record, Field::LengthMin, "0123456789");
    EXPECT_EQ(ReadField(record, Field::LengthMin), "012");
    EXPECT_EQ(ReadField(record, Field::TapeCounter), std::string(5, 'x'));
    EXPECT_EQ(ReadField(record, Field::KeyPhrases), std::string(74, 'x'));

    // Comments is 74 wide: 10 characters and 64 spaces of padding.
    StoreField(record, Field::Comments, "ten chars!");
    EXPECT_EQ(ReadField(record, Field::Comments), "ten chars!" + std::string(64, ' '));
}

// Each row has to start where the one before it ended, so the order of the rows counts too:
// swapping two rows fails here even if their offsets are right.
TEST(RecordFields, LayoutCoversTheRecordWithoutGaps) {
    int offset = 0;
    for (const FieldRow& row : FieldTable) {
        EXPECT_EQ(row.layout.offset, offset);
        offset += row.layout.width;
    }
    EXPECT_EQ(offset, RecordSize);
}

// With 340-byte records, 170 bytes are 0.5 of a record and go to the even 0, 510 are 1.5 and go to
// 2, 850 are 2.5 and go to 2, 1190 are 3.5 and go to 4. One byte past a half, as in 171, always
// rounds up.
TEST(InventoryCount, FileLengthIsRoundedToTheNearestRecordHalvesToEven) {
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0},   {169, 0},           {170, 0},           {171, 1},           {340, 1},
        {510, 2}, {3 * 340 + 169, 3}, {3 * 340 + 170, 4}, {3 * 340 + 171, 4}, {2 * 340 + 170, 2},
    };
    for (const auto& [bytes, count] : cases)
        EXPECT_EQ(InventoryFile::CountRecords(bytes), count) << bytes;
}

// The new file has no header or first record: it stays at 0 bytes until something is written,
// which is why its count is 0.
TEST(InventoryFileTest, MissingFileIsCreatedEmpty) {
    TempDir dir;
    OpenDirectory d(dir.Path());
    InventoryFile file(SystemFileSystem(), d.fd);
    file.Open();
    EXPECT_EQ(file.ItemCount, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "Tapolog.Dat"), 0u);
}

// A missing file is an answer here (false), not an exception, and the same object can be asked
// again once a file is there.
TEST(InventoryFileTest, OpeningForReadingCreatesNothingAndTakesAReadOnlyFile) {
    TempDir dir;
    OpenDirectory d(dir.Path());
    InventoryFile file(SystemFileSystem(), d.fd);
    EXPECT_FALSE(file.OpenForReading());
    EXPECT_EQ(file.ItemCount, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));

    WriteFileBytes(dir.Path() / "TAPOLOG.DAT", std::string(2 * RecordSize, 'z'));
    // Without write permission, an open that asked for writing would fail for an ordinary user.
    // Root passes over permissions, so under root this proves less.
    std::filesystem::permissions(dir.Path() / "TAPOLOG.DAT", std::filesystem::perms::owner_read);
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_EQ(file.DataFileName, "TAPOLOG.DAT");
    EXPECT_EQ(file.ItemCount, 2);
    file.ReadRecord(2);
    // Index 339 is the last byte of a 340-byte record, so the whole record was read.
    EXPECT_EQ(file.RecordBuffer[339], 'z');
}

// The file is 3 * 340 + 171 = 1191 bytes. The last 171 are just over half a record, so they count
// as a fourth item.
TEST(InventoryFileTest, TrailingPieceCountsAndReadsWithNuls) {
    TempDir dir;
    std::string bytes;
    for (char c : std::string("abc")) bytes.append(RecordSize, c);
    bytes.append(171, 'd');
    WriteFileBytes(dir.Path() / "Tapolog.Dat", bytes);
    OpenDirectory d(dir.Path());
    InventoryFile file(SystemFileSystem(), d.fd);
    file.Open();
    ASSERT_EQ(file.ItemCount, 4);
    file.ReadRecord(4);
    // The piece fills the first 171 bytes of the buffer and the other 169 become NULs, not
    // leftovers of an earlier record.
    EXPECT_EQ(std::string(file.RecordBuffer.begin(), file.RecordBuffer.begin() + 171),
              std::string(171, 'd'));
    EXPECT_EQ(std::string(file.RecordBuffer.begin() + 171, file.RecordBuffer.end()),
              std::string(169, '\0'));
    // Record 9 lies wholly past the end. That is no error: the buffer, which still held the 'd's
    // of record 4, comes back as 340 NULs.
    file.ReadRecord(9);
    EXPECT_EQ(std::string(file.RecordBuffer.begin(), file.RecordBuffer.end()),
              std::string(RecordSize, '\0'));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), bytes) << "reading never changes the file";
}

TEST(InventoryFileTest, WritingTheNextRecordAppendsExactlyOneRecord) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", std::string(2 * RecordSize, 'a'));
    OpenDirectory d(dir.Path());
    InventoryFile file(SystemFileSystem(), d.fd);
    file.Open();
    file.RecordBuffer = TitledRecord("New");
    // Record numbers start at 1, so ItemCount + 1 is the place of an append: record 3 starts at 2
    // * 340 = 680, right after the old end.
    file.WriteRecord(file.ItemCount + 1);
    const std::string bytes = ReadFileBytes(dir.Path() / "Tapolog.Dat");
    ASSERT_EQ(bytes.size(), 3u * RecordSize);
    EXPECT_EQ(bytes.substr(0, 2 * RecordSize), std::string(2 * RecordSize, 'a'));
    EXPECT_EQ(bytes.substr(2 * RecordSize, 3), "New");

    file.RecordBuffer = TitledRecord("Replaced");
    // A number already in use writes in place: the length stays at 1020 bytes.
    file.WriteRecord(1);
    const std::string after = ReadFileBytes(dir.Path() / "Tapolog.Dat");
    EXPECT_EQ(after.size(), 3u * RecordSize);
    EXPECT_EQ(after.substr(0, 8), "Replaced");
}

// Creating Tapolog.Dat beside TAPOLOG.DAT would split the inventory in two. The last check needs a
// file system that tells the two names apart.
TEST(InventoryFileTest, NameDifferingOnlyInCaseIsUsedAsItIs) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "TAPOLOG.DAT", std::string(RecordSize, 'z'));
    OpenDirectory d(dir.Path());
    InventoryFile file(SystemFileSystem(), d.fd);
    file.Open();
    EXPECT_EQ(file.DataFileName, "TAPOLOG.DAT");
    EXPECT_EQ(file.ItemCount, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

// A file layer whose writes fail after a number of bytes, as a full disk does.
class FullDisk : public FileSystem {
  public:
    // The room is a total for all writes through this object, not a limit for each one.
    explicit FullDisk(std::size_t room) : room(room) {}
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        // Like a real pwrite on a nearly full disk, a write larger than the room succeeds in part
        // and returns the smaller number; only the next call reports ENOSPC. With room for 100, a
        // 340-byte write puts 100 bytes and its continuation fails.
        const size_t put = std::min(count, room);
        room -= put;
        return FileSystem::PWrite(fd, buffer, put, offset);
    }
    std::size_t room;
};

TEST(InventoryFileTest, FailedAppendLeavesWholeRecordsOnly) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", std::string(RecordSize, 'a'));
    OpenDirectory d(dir.Path());
    // 100 bytes of the new record reach the disk before the failure. After that no PWrite
    // succeeds, so the way back to 340 bytes has to be cutting the file, not writing.
    FullDisk disk(100);
    InventoryFile file(disk, d.fd);
    file.Open();
    file.RecordBuffer = TitledRecord("Lost");
    try {
        file.WriteRecord(2);
        // FAIL leaves the test at once, while ADD_FAILURE, used elsewhere here, records the
        // failure and goes on.
        FAIL() << "the write should have failed";
    } catch (const FileError& error) {
        // The caller gets the error that stopped the write, even though the file is also put back.
        EXPECT_EQ(error.error, ENOSPC);
        EXPECT_EQ(error.operation, "write");
    }
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), std::string(RecordSize, 'a'));
}

// Open creates the file first and flushes its directory after. When that flush fails, the new
// entry has to go again, so the directory ends with no entries at all.
TEST(InventoryFileTest, ADataFileMadeForARunThatCannotGoOnIsTakenAwayAgain) {
    TempDir dir;
    OpenDirectory d(dir.Path());
    DirectoryCannotFlush disk;
    InventoryFile file(disk, d.fd);
    try {
        file.Open();
        ADD_FAILURE() << "opening should have failed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation, "flush");
        EXPECT_EQ(error.error, EIO);
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::set<std::string>{});
}

// A file layer whose first write or first flush fails as disks fail; what follows (the
// putting back) goes through.
class FirstWriteFails : public FileSystem {
  public:
    // The three faults leave different amounts to undo: nothing written, 200 bytes written, or the
    // whole record written but not known to be on the disk.
    enum class Fault { WriteFails, WriteStopsShort, FlushFails };
    explicit FirstWriteFails(Fault fault) : fault(fault) {}
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        // Every write is counted, the ones that put the old bytes back included; that is how those
        // get through after the one failure.
        ++writes;
        // Stopping short, the first write moves 200 bytes and the next finds the disk full.
        if (fault == Fault::WriteStopsShort && writes == 1)
            return FileSystem::PWrite(fd, buffer, std::min<size_t>(count, 200), offset);
        if ((fault == Fault::WriteFails && writes == 1) ||
            (fault == Fault::WriteStopsShort && writes == 2)) {
            errno = fault == Fault::WriteFails ? EIO : ENOSPC;
            return -1;
        }
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override {
        // The counter moves only when flushes are meant to fail, because || stops at the first
        // true side. The first flush then fails and the later ones pass.
        if (fault != Fault::FlushFails || flushes++ > 0) return FileSystem::FSync(fd);
        errno = EIO;
        return -1;
    }

  private:
    Fault fault;
    int writes = 0;
    int flushes = 0;
};

// Opening an existing file flushes nothing, so the first flush that FlushFails hits belongs to
// WriteRecord.
TEST(InventoryFileTest, AFailedWritePutsBackWhatItWentOver) {
    // A damaged file: two items and a piece of a third, which an append writes over.
    const std::string items = RecordBytes({TitledRecord("One"), TitledRecord("Two")});
    struct Case {
        const char* name;
        std::string before;
        int record;
    };
    // The items take 680 bytes. With 100 more the file counts as 2 records and record 3 is an
    // append; with 300 more it counts as 3, so record 3 exists already, yet writing it still
    // lengthens the file from 980 to 1020 bytes. Undoing either must restore both the old bytes
    // and the old length.
    const Case cases[] = {
        {"an append over a piece of a record", items + std::string(100, 'p'), 3},
        {"an append over a piece counted as a record", items + std::string(300, 'p'), 3},
        {"a modification", items, 2},
    };
    using Fault = FirstWriteFails::Fault;
    for (const Case& c : cases) {
        for (const Fault fault : {Fault::WriteFails, Fault::WriteStopsShort, Fault::FlushFails}) {
            SCOPED_TRACE(std::string(c.name) + ", fault " +
                         std::to_string(static_cast<int>(fault)));
            TempDir dir;
            WriteFileBytes(dir.Path() / "Tapolog.Dat", c.before);
            OpenDirectory d(dir.Path());
            FirstWriteFails disk(fault);
            InventoryFile file(disk, d.fd);
            file.Open();
            file.RecordBuffer = TitledRecord("Lost");
            EXPECT_THROW(file.WriteRecord(c.record), FileError);
            EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), c.before);
        }
    }
}

// The real file layer, keeping the names it was asked to open as something other than a
// directory.
class OpenedFiles : public FileSystem {
  public:
    // Derived classes read this too: as long as it is empty, no file has been opened yet.
    std::vector<std::string> opened;
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        // The name is noted before the open is tried, so an open that fails is in the list as
        // well.
        if (!(flags & O_DIRECTORY)) opened.push_back(name);
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
};

// A file layer that says every entry is a regular file until the first open of a file, as
// an entry put in the data file's place between the look at its name and the open would
// seem: a look after the open sees what is there.
class ReplacedAfterTheLook : public OpenedFiles {
  public:
    int StatAt(int directory, const char* name, struct stat* info) override {
        const int result = FileSystem::StatAt(directory, name, info);
        // Only the type bits are changed; the permissions stay. Links keep their type so that they
        // are still followed, and the lie is then told about what they lead to.
        if (result == 0 && opened.empty() && !S_ISLNK(info->st_mode))
            info->st_mode = (info->st_mode & ~S_IFMT) | S_IFREG;
        return result;
    }
};

TEST(InventoryFileTest, WhatIsNotARegularFileIsRefusedAndNeverWaitedOn) {
    struct Case {
        const char* name;
        // Puts the entry at the path given; kind holds the words that the refusal must use for it.
        std::function<void(const std::filesystem::path&)> make;
        const char* kind;
    };
    // An ASSERT_EQ inside one of these lambdas returns only from the lambda: a failed mkfifo is
    // recorded, but the test goes on.
    const Case cases[] = {
        {"a directory", [](const auto& p) { std::filesystem::create_directory(p); }, "a directory"},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a link to a FIFO",
         [](const auto& p) {
             // The link's target is relative, so it leads to the pipe in the same directory as the
             // link.
             ASSERT_EQ(::mkfifo((p.parent_path() / "pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink("pipe", p);
         },
         "a FIFO"},
        {"a link to /dev/null",
         [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); }, "a device"},
        // No open takes a socket ("No such device or address"): only the look says what it is.
        {"a socket", MakeSocket, "a socket"},
    };
    for (const Case& c : cases) {
        for (const bool replaced : {false, true}) {
            for (const bool reading : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (reading ? ", for reading" : "") +
                             (replaced ? ", put there after the look at its name" : ""));
                OpenedFiles honest;
                ReplacedAfterTheLook lying;
                // Both layers share the base class, so the list of opened names is read the same
                // way for either.
                OpenedFiles& files = replaced ? lying : honest;
                TempDir dir;
                c.make(dir.Path() / "Tapolog.Dat");
                OpenDirectory d(dir.Path());
                InventoryFile file(files, d.fd);
                try {
                    // Both ways of opening are tried, since a FIFO opened for reading without
                    // O_NONBLOCK waits for a writer: a mistake there would show as a test that
                    // hangs.
                    if (reading)
                        file.OpenForReading();
                    else
                        file.Open();
                    ADD_FAILURE() << "opening should have been refused";
                } catch (const DataFileRefused& error) {
                    EXPECT_EQ(std::string(error.what()),
                              std::string("Tapolog.Dat is not a regular file (") + c.kind + ")");
                } catch (const FileError& error) {
                    // With the lying layer the socket gets as far as the open, which fails. That
                    // failure has to be turned into the refusal by looking again, not passed on as
                    // it is.
                    ADD_FAILURE() << "refused as a failure: " << error.what();
                }
                EXPECT_FALSE(file.IsOpen());
                // Seen for what it is, it is never opened: a device is not read, a FIFO
                // not waited on.
                if (!replaced) {
                    // In the other case an open is expected, because the layer tells its lie until
                    // the first one.
                    EXPECT_EQ(files.opened, std::vector<std::string>{});
                }
            }
        }
    }
}

TEST(InventoryFileTest, ReadOnlyDirectoryWithoutDataFileIsAFileError) {
    TempDir dir;
    // Remembers whether there is something to unmount at the end; for an ordinary user it stays
    // false.
    bool mounted = false;
    if (geteuid() == 0) {
        // Root writes through permissions; a read-only file system stops it all the same.
        mounted = ::mount("tmpfs", dir.Path().c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
        if (!mounted) GTEST_SKIP() << "cannot mount a read-only file system here";
    } else {
        // Read and search permission without write: the directory can be opened and looked
        // through, but no entry can be made in it.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    }
    {
        // Opened after the mount, or the descriptor would belong to the directory underneath. The
        // inner block closes it before the unmount, which fails as busy while a descriptor is
        // open.
        OpenDirectory d(dir.Path());
        InventoryFile file(SystemFileSystem(), d.fd);
        try {
            file.Open();
            ADD_FAILURE() << "opening should have failed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.file, "Tapolog.Dat");
            EXPECT_EQ(error.operation, "open");
            EXPECT_NE(std::string(error.what()).find("Tapolog.Dat"), std::string::npos);
        }
    }
    if (mounted) ::umount(dir.Path().c_str());
}

TEST(DirectoryLockTest, SecondRunInTheSameDirectoryIsRefusedUntilTheFirstEnds) {
    TempDir dir;
    OpenDirectory d(dir.Path());
    DirectoryLock first;
    first.Acquire(d.fd);
    DirectoryLock second;
    // A flock belongs to an open of the directory, and locking d.fd itself twice would succeed.
    // The refusal therefore depends on each lock having an open of its own, though both are given
    // the same descriptor.
    EXPECT_THROW(second.Acquire(d.fd), DirectoryInUse);
    // The lock is on the directory, so renaming a file over the data file cannot lose it.
    WriteFileBytes(dir.Path() / "Temp.Dat", "");
    std::filesystem::rename(dir.Path() / "Temp.Dat", dir.Path() / "Tapolog.Dat");
    EXPECT_THROW(second.Acquire(d.fd), DirectoryInUse);
    first.Release();
    // A lock that was refused, here twice, can still be acquired later.
    EXPECT_NO_THROW(second.Acquire(d.fd));
}

// A file layer that fails the locks (the directory's, the claim on the file) or the
// reading of links with the error given.
class LockAndLinkFaults : public FileSystem {
  public:
    // Zero means no fault: the call goes to the real file system. Any other value is the errno
    // that each such call fails with.
    int directoryLockError = 0, fileLockError = 0, linkError = 0;
    int Flock(int fd, int operation) override {
        if (directoryLockError == 0) return FileSystem::Flock(fd, operation);
        errno = directoryLockError;
        return -1;
    }
    int LockByte(int fd, short type, off_t at) override {
        if (fileLockError == 0) return FileSystem::LockByte(fd, type, at);
        errno = fileLockError;
        return -1;
    }
    ssize_t ReadLinkAt(int directory, const char* name, char* buffer, size_t size) override {
        if (linkError == 0) return FileSystem::ReadLinkAt(directory, name, buffer, size);
        errno = linkError;
        return -1;
    }
};

TEST(DirectoryLockTest, TheLocksAndTheLinksFailThroughTheFileLayer) {
    enum class Outcome { InUse, LockFails, LinkFails, Opens };
    struct Case {
        const char* name;
        int directoryLockError, fileLockError, linkError;
        Outcome outcome;
    };
    // Only "held by someone else" counts as in use: EWOULDBLOCK for the directory, EAGAIN or
    // EACCES for the file. EIO on the directory's lock is a failure, while ENOLCK on the file lets
    // the run go on.
    const Case cases[] = {
        {"the directory is locked", EWOULDBLOCK, 0, 0, Outcome::InUse},
        {"the directory cannot be locked", EIO, 0, 0, Outcome::LockFails},
        {"the file is claimed under another name", 0, EAGAIN, 0, Outcome::InUse},
        {"the file is claimed, as some systems say it", 0, EACCES, 0, Outcome::InUse},
        // A file system without locks has nothing to say of the file's other names.
        {"the file cannot be locked", 0, ENOLCK, 0, Outcome::Opens},
        {"the link cannot be read", 0, 0, EIO, Outcome::LinkFails},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir.Path() / "Real.Dat", RecordBytes({TitledRecord("Mars")}));
        // The data file is a link so that opening it has to read a link; with a plain file
        // linkError would have nothing to fail.
        std::filesystem::create_symlink("Real.Dat", dir.Path() / "Tapolog.Dat");
        OpenDirectory d(dir.Path());
        LockAndLinkFaults files;
        files.directoryLockError = c.directoryLockError;
        files.fileLockError = c.fileLockError;
        files.linkError = c.linkError;
        DirectoryLock lock(files);
        InventoryFile inventory(files, d.fd);
        try {
            // The directory's lock comes before the file is opened, so a directory fault ends the
            // attempt before the file is touched. One try covers both, as either may refuse.
            lock.Acquire(d.fd);
            inventory.Open();
            EXPECT_EQ(c.outcome, Outcome::Opens);
            EXPECT_EQ(inventory.ItemCount, 1);
        } catch (const DirectoryInUse&) {
            EXPECT_EQ(c.outcome, Outcome::InUse);
        } catch (const FileError& error) {
            // The operation in the error tells which step failed: "lock" for the directory's lock,
            // "examine" for reading the link.
            EXPECT_EQ(c.outcome, error.operation == "lock"      ? Outcome::LockFails
                                 : error.operation == "examine" ? Outcome::LinkFails
                                                                : Outcome::Opens)
                << error.what();
            EXPECT_EQ(error.error, EIO);
        }
    }
}

} // namespace

namespace {

// Three things are compared: whether the name still leads to the file opened, whether the length
// is the same, and, if a record is given, whether its bytes are. A missing name is Removed; any
// other difference is Changed.
TEST(InventoryFileTest, AChangeIsRefusedOnceTheDataFileIsNotTheOneOpened) {
    enum Outcome { Unchanged, Changed, Removed };
    enum Meddling { Nothing, SameLengthOtherItem, LongerCopy, RenamedOver, Deleted, RenamedAway };
    const struct {
        const char* name;
        Meddling meddling;
        Outcome withRecord; // checked with record 2 as shown
        Outcome alone;      // checked without a record (an add)
    } cases[] = {
        {"nothing happened", Nothing, Unchanged, Unchanged},
        // cp writes into the same file: only the record tells when the length is the same.
        {"copied over, the same length", SameLengthOtherItem, Changed, Unchanged},
        {"copied over, longer", LongerCopy, Changed, Changed},
        {"another file renamed over it", RenamedOver, Changed, Changed},
        {"deleted", Deleted, Removed, Removed},
        {"renamed away", RenamedAway, Removed, Removed},
    };
    const auto ours = RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")});
    // Same length as ours and the same first record; only record 2 differs, which is the one
    // checked.
    const auto laptop = RecordBytes({TitledRecord("Mars"), TitledRecord("Laptop")});
    for (const auto& c : cases) {
        for (const bool withRecord : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withRecord ? ", record 2" : ", no record"));
            TempDir dir;
            const auto data = dir.Path() / "Tapolog.Dat";
            WriteFileBytes(data, ours);
            OpenDirectory d(dir.Path());
            InventoryFile inventory(SystemFileSystem(), d.fd);
            inventory.Open();
            inventory.ReadRecord(2);
            // A copy, because RecordBuffer holds whatever record was read or written last.
            const InventoryRecord shown = inventory.RecordBuffer;
            switch (c.meddling) {
            case Nothing:
                break;
            case SameLengthOtherItem:
                WriteFileBytes(data, laptop);
                break;
            case LongerCopy:
                WriteFileBytes(data, ours + RecordBytes({TitledRecord("Moon")}));
                break;
            case RenamedOver:
                // The bytes are the same as before, so neither length nor record can give it away:
                // only the identity of the file does.
                WriteFileBytes(dir.Path() / "laptop.dat", ours);
                std::filesystem::rename(dir.Path() / "laptop.dat", data);
                break;
            case Deleted:
                std::filesystem::remove(data);
                break;
            case RenamedAway:
                // The opened file still exists and still has a name, so the check must look for
                // Tapolog.Dat itself and not just at the open descriptor.
                std::filesystem::rename(data, dir.Path() / "Elsewhere.Dat");
                break;
            }
            Outcome outcome = Unchanged;
            try {
                // Record 0 with a null pointer stands for no record.
                inventory.CheckUnchanged(withRecord ? 2 : 0, withRecord ? shown.data() : nullptr);
            } catch (const DataFileChanged&) {
                outcome = Changed;
            } catch (const DataFileRemoved&) {
                outcome = Removed;
            }
            EXPECT_EQ(outcome, withRecord ? c.withRecord : c.alone);
        }
    }
}

// An append changes the length and a deletion puts a new file under the name. Both would look like
// someone else's change if the run did not take its own result as the new state to compare with.
TEST(InventoryFileTest, TheRunsOwnWritesLeaveTheFileUnchanged) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}));
    OpenDirectory d(dir.Path());
    InventoryFile inventory(SystemFileSystem(), d.fd);
    inventory.Open();
    inventory.RecordBuffer = TitledRecord("Venus");
    inventory.WriteRecord(2);
    inventory.ReadRecord(2);
    EXPECT_NO_THROW(inventory.CheckUnchanged(2, inventory.RecordBuffer.data()));
    // The second argument is the record as it was shown; the deletion goes ahead only if the disk
    // still holds the same bytes. Afterwards Venus moves from record 2 to record 1.
    inventory.DeleteRecord(1, TitledRecord("Mars").data());
    inventory.ReadRecord(1);
    EXPECT_NO_THROW(inventory.CheckUnchanged(1, inventory.RecordBuffer.data()));
    // The record shown is not the one on disk: the deletion writes nothing.
    EXPECT_THROW(inventory.DeleteRecord(1, TitledRecord("Mars").data()), DataFileChanged);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), RecordBytes({TitledRecord("Venus")}));
}

} // namespace
