// The data file in the corners: reached through links, created in a new folder, removed
// while the run goes on, absurdly large, and left behind empty at the end of a run.

#include "platform/Errors.h"
#include "store/DirectoryLock.h"
#include "store/InventoryFile.h"
#include "store/RewriteWithout.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Follows symbolic links, because stat does, so a link and the file it leads to give the same
// number. Comparing two results therefore tells whether two paths reach one file. The structure
// starts zeroed, so a path that cannot be examined gives 0.
ino_t InodeOf(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_ino;
}

// A working directory whose Tapolog.Dat leads, one way or another, to the real data file in
// another directory.
TEST(LinkedDataFile, ADeletionThroughASymbolicLinkKeepsOneInventoryBesideTheRealFile) {
    enum Kind { Absolute, Relative, TwoLinks };
    const std::pair<Kind, const char*> kinds[] = {
        {Absolute, "an absolute link"},
        {Relative, "a relative link"},
        {TwoLinks, "a link to a link"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        TempDir top;
        const fs::path work = top.Path() / "work", store = top.Path() / "store";
        fs::create_directories(work);
        fs::create_directories(store / "deeper");
        const auto records = NumberedRecords(5);
        const fs::path real = store / "deeper" / "Tapolog.Dat";
        WriteFileBytes(real, RecordBytes(records));
        // Each kind resolves differently, and a deletion has to find the real file's directory in
        // all of them, since the copy and the backup belong there and not beside the link.
        switch (kind) {
        case Absolute:
            fs::create_symlink(real, work / "Tapolog.Dat");
            break;
        case Relative:
            // A relative target counts from the directory that holds the link, here work, and not
            // from the current directory of the process.
            fs::create_symlink("../store/deeper/Tapolog.Dat", work / "Tapolog.Dat");
            break;
        case TwoLinks:
            // The second hop is relative to store, where Middle.Dat lies. Resolving it against
            // work would look for work/deeper, which does not exist.
            fs::create_symlink("deeper/Tapolog.Dat", store / "Middle.Dat");
            fs::create_symlink(store / "Middle.Dat", work / "Tapolog.Dat");
            break;
        }
        const fs::path linkTarget = fs::read_symlink(work / "Tapolog.Dat");
        // Taken before the deletion, so that the old file can be recognised afterwards under its
        // backup name.
        const ino_t before = InodeOf(real);

        OpenDirectory d(work);
        InventoryFile inventory(SystemFileSystem(), d.fd);
        inventory.Open();
        ASSERT_EQ(inventory.ItemCount, 5);
        // Five items become four, so the write of record 5 further down is an append at ItemCount
        // + 1 and not a change of an existing item.
        inventory.DeleteRecord(2);
        EXPECT_EQ(inventory.ItemCount, 4);
        // Later items go to the same one inventory.
        inventory.RecordBuffer = TitledRecord("Added");
        inventory.WriteRecord(5);

        // Old records 1, 3, 4 and 5 move up to places 1 to 4 and the added one takes place 5, so
        // the file is again five records long.
        const std::string expected =
            BytesWithout(records, 2) + RecordBytes({TitledRecord("Added")});
        // Renaming the new copy over work/Tapolog.Dat would replace the link by a regular file and
        // leave the old contents in the real one. The link must survive with its target text
        // unchanged.
        EXPECT_TRUE(fs::is_symlink(work / "Tapolog.Dat"));
        EXPECT_EQ(fs::read_symlink(work / "Tapolog.Dat"), linkTarget);
        EXPECT_EQ(ReadFileBytes(real), expected);
        EXPECT_EQ(ReadFileBytes(work / "Tapolog.Dat"), expected);
        EXPECT_EQ(InodeOf(work / "Tapolog.Dat"), InodeOf(real));
        // The copy and the backup were made beside the real file: the old inode is the backup.
        EXPECT_EQ(DirectoryEntries(work), std::set<std::string>{"Tapolog.Dat"});
        // Comparing the whole directory also shows that no temporary copy is left behind.
        EXPECT_EQ(DirectoryEntries(store / "deeper"),
                  (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak"}));
        EXPECT_EQ(ReadFileBytes(store / "deeper" / "Tapolog.Bak"), RecordBytes(records));
        EXPECT_EQ(InodeOf(store / "deeper" / "Tapolog.Bak"), before);
    }
}

// The data file has a second name outside the working directory: reached as Tapolog.Dat
// itself, or through a link Tapolog.Dat -> Tapolog.Bak, whose name is then no backup.
TEST(LinkedDataFile, AHardLinkedDataFileIsNeverParted) {
    // The first member is the name that the hard link gets inside work, the second only labels the
    // failure output.
    const std::pair<const char*, const char*> reached[] = {
        {"Tapolog.Dat", "the data file itself"},
        {"Tapolog.Bak", "a link to a file named Tapolog.Bak"},
    };
    for (const auto& [realName, name] : reached) {
        SCOPED_TRACE(name);
        TempDir top;
        const fs::path work = top.Path() / "work";
        fs::create_directories(work);
        const auto records = NumberedRecords(3);
        const fs::path other = top.Path() / "Other name.Dat";
        WriteFileBytes(other, RecordBytes(records));
        fs::create_hard_link(other, work / realName);
        // Wrapped in fs::path so that the text is compared, as two plain char pointers would
        // compare by address. The link target is a bare name and so resolves inside work.
        if (fs::path(realName) != "Tapolog.Dat") fs::create_symlink(realName, work / "Tapolog.Dat");
        const std::set<std::string> names = DirectoryEntries(work);

        OpenDirectory d(work);
        InventoryFile inventory(SystemFileSystem(), d.fd);
        inventory.Open();
        // A deletion puts a new file in place of the old one. The other name would go on leading
        // to the old contents, and one inventory would become two, which is why the deletion is
        // refused.
        EXPECT_TRUE(inventory.HasOtherNames());
        EXPECT_THROW(inventory.DeleteRecord(1), DataFileRefused);
        // A refusal has to come before anything is changed: the contents, the shared inode and the
        // directory listing taken earlier must all be as they were.
        EXPECT_EQ(ReadFileBytes(work / "Tapolog.Dat"), RecordBytes(records));
        EXPECT_EQ(InodeOf(work / "Tapolog.Dat"), InodeOf(other));
        EXPECT_EQ(DirectoryEntries(work), names);

        // Once the other name is gone the deletion goes ahead.
        fs::remove(other);
        // The same open inventory now answers differently, so the names have to be looked at
        // afresh and not remembered from Open.
        EXPECT_FALSE(inventory.HasOtherNames());
        inventory.DeleteRecord(1);
        EXPECT_EQ(ReadFileBytes(work / "Tapolog.Dat"), BytesWithout(records, 1));
    }
}

TEST(LinkedDataFile, ItsOwnBackupAsASecondNameIsNoOtherName) {
    // A deletion cut short after the backup was made leaves Tapolog.Bak a second name of
    // the data file; the next deletion goes ahead and parts them.
    RewriteDir d(NumberedRecords(3));
    // The file now has two names, as in the test above, but the second is the one that a deletion
    // itself gives, so a bare count of names cannot decide the matter.
    fs::create_hard_link(d.DataFile(), d.BackupFile());
    InventoryFile inventory(SystemFileSystem(), d.fd);
    inventory.Open();
    EXPECT_FALSE(inventory.HasOtherNames());
    // Removing the last of three records leaves the first two in the data file, while the backup
    // keeps all three. The differing inodes below show that the two names no longer share a file.
    inventory.DeleteRecord(3);
    EXPECT_EQ(d.DataBytes(), BytesWithout(d.records, 3));
    EXPECT_EQ(ReadFileBytes(d.BackupFile()), RecordBytes(d.records));
    EXPECT_NE(InodeOf(d.DataFile()), InodeOf(d.BackupFile()));
}

// Opening a dangling link with O_CREAT would create the file at the link's target, so a missing
// data file and a link to nothing must be told apart before creation.
TEST(LinkedDataFile, ALinkToNothingIsRefusedAndNothingIsCreated) {
    TempDir top;
    const fs::path work = top.Path() / "work";
    fs::create_directories(work);
    const std::pair<const char*, fs::path> cases[] = {
        {"a missing file", top.Path() / "Gone.Dat"},
        {"a missing directory", top.Path() / "gone" / "Tapolog.Dat"},
    };
    for (const auto& [name, target] : cases) {
        SCOPED_TRACE(name);
        // Removes the link of the previous round and not its target; on the first round there is
        // nothing to remove, which is no error.
        fs::remove(work / "Tapolog.Dat");
        fs::create_symlink(target, work / "Tapolog.Dat");
        OpenDirectory d(work);
        InventoryFile inventory(SystemFileSystem(), d.fd);
        try {
            inventory.Open();
            // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test.
            ADD_FAILURE() << "the link should have been refused";
        } catch (const DataFileRefused& refused) {
            EXPECT_EQ(std::string(refused.what()), "Tapolog.Dat is a symbolic link to " +
                                                       target.string() + ", which does not exist");
        }
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST(LinkedDataFile, TwoRunsReachingTheSameFileAreOneInventory) {
    TempDir top;
    const fs::path work = top.Path() / "work", store = top.Path() / "store";
    fs::create_directories(work);
    fs::create_directories(store);
    WriteFileBytes(store / "Tapolog.Dat", RecordBytes(NumberedRecords(2)));
    fs::create_symlink(store / "Tapolog.Dat", work / "Tapolog.Dat");
    OpenDirectory workFd(work), storeFd(store);

    // The run in the store's own directory first: the run through the link is refused.
    {
        DirectoryLock storeRun;
        // The two runs lock different directories, so both calls of Acquire succeed. The clash
        // shows only when the second run opens its data file and the link leads into the directory
        // held here.
        storeRun.Acquire(storeFd.fd);
        DirectoryLock workRun;
        workRun.Acquire(workFd.fd);
        InventoryFile throughLink(SystemFileSystem(), workFd.fd);
        EXPECT_THROW(throughLink.Open(), DirectoryInUse);
        EXPECT_THROW(throughLink.OpenForReading(), DirectoryInUse) << "the shell's reading too";
    }
    // The run through the link first: the run in the store's directory is refused.
    DirectoryLock workRun;
    workRun.Acquire(workFd.fd);
    InventoryFile throughLink(SystemFileSystem(), workFd.fd);
    throughLink.Open();
    DirectoryLock storeRun;
    // The refusal comes at the directory lock already, before this run has opened any data file.
    EXPECT_THROW(storeRun.Acquire(storeFd.fd), DirectoryInUse);
    // The run keeps its claim across a deletion, which opens the file again.
    throughLink.DeleteRecord(1);
    // A deletion puts another file under the data file's name, so a claim that went with the old
    // file alone would be lost at this point.
    EXPECT_THROW(storeRun.Acquire(storeFd.fd), DirectoryInUse);
    throughLink.Close();
}

// Two directories whose Tapolog.Dat are hard links of one file: each run locks its own
// directory, and the file itself keeps the second run from appending over the first.
TEST(LinkedDataFile, TwoRunsReachingTheSameFileByHardLinksAreOneInventory) {
    TempDir top;
    const fs::path one = top.Path() / "one", two = top.Path() / "two";
    fs::create_directories(one);
    fs::create_directories(two);
    WriteFileBytes(one / "Tapolog.Dat", RecordBytes(NumberedRecords(2)));
    fs::create_hard_link(one / "Tapolog.Dat", two / "Tapolog.Dat");
    OpenDirectory oneFd(one), twoFd(two);

    InventoryFile first(SystemFileSystem(), oneFd.fd);
    first.Open();
    InventoryFile second(SystemFileSystem(), twoFd.fd);
    try {
        second.Open();
        ADD_FAILURE() << "the second run should have been refused";
    } catch (const DirectoryInUse& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "another Tapolog is already using Tapolog.Dat under another name");
    }
    EXPECT_FALSE(second.IsOpen());
    EXPECT_THROW(second.OpenForReading(), DirectoryInUse) << "the reading before an import too";
    // A reader beside the run is no second run.
    InventoryFile reader(SystemFileSystem(), twoFd.fd);
    EXPECT_TRUE(reader.OpenShared());
    EXPECT_EQ(reader.ItemCount, 2);
    reader.Close();
    // Once the first run is over the file is free again.
    first.Close();
    second.Open();
    EXPECT_EQ(second.ItemCount, 2);
    EXPECT_THROW(first.OpenForReading(), DirectoryInUse);
}

// Records every call that creates a file or flushes, in order.
class FlushLog : public FileSystem {
  public:
    // The entry depends on the flag and not on the outcome: an open with O_CREAT is logged even if
    // it fails or finds the file there. An open without it leaves no trace.
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        const int fd = FileSystem::OpenAt(directory, name, flags, mode);
        if (flags & O_CREAT) log.push_back("create " + std::string(name));
        return fd;
    }
    int FSync(int fd) override {
        // A directory is recognised by its descriptor number, so the test must set the field to
        // the descriptor it gives the inventory. While it is -1 every flush is logged as one of a
        // file.
        log.push_back(fd == directory ? "flush directory" : "flush file");
        return FileSystem::FSync(fd);
    }
    int directory = -1;
    std::vector<std::string> log;
};

TEST(NewDataFile, ItsDirectoryIsFlushedWhenItIsCreatedAndOnlyThen) {
    TempDir dir;
    OpenDirectory d(dir.Path());
    FlushLog files;
    files.directory = d.fd;
    InventoryFile inventory(files, d.fd);
    inventory.Open();
    // The order matters: the flush makes the new name durable, so it has to follow the creation.
    EXPECT_EQ(files.log, (std::vector<std::string>{"create Tapolog.Dat", "flush directory"}));

    files.log.clear();
    // The empty log shows that a file already there is opened without O_CREAT and costs no flush.
    inventory.Open(); // the file is there now
    EXPECT_EQ(files.log, std::vector<std::string>{});
}

// A file system that cannot flush a directory.
class DirectoryFlushFails : public FileSystem {
  public:
    int FSync(int fd) override {
        struct stat info;
        // Looks at the descriptor's type and not its number, so a flush fails for a directory
        // opened under any descriptor, while regular files are still flushed.
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            errno = error;
            return -1;
        }
        return FileSystem::FSync(fd);
    }
    int error = EIO;
};

TEST(NewDataFile, AFailedFlushOfTheDirectoryEndsTheRunUnlessItCannotBeFlushedAtAll) {
    // EIO means that the new name may not have reached the disk, so the run cannot go on. EINVAL
    // is how fsync says that this kind of descriptor cannot be flushed, and is let pass.
    for (const int error : {EIO, EINVAL}) {
        SCOPED_TRACE(error);
        TempDir dir;
        OpenDirectory d(dir.Path());
        DirectoryFlushFails files;
        files.error = error;
        InventoryFile inventory(files, d.fd);
        if (error == EIO)
            EXPECT_THROW(inventory.Open(), FileError);
        else
            EXPECT_NO_THROW(inventory.Open());
    }
}

TEST(RemovedDataFile, AWriteAfterTheFileLostItsNameEndsTheRun) {
    enum Kind { FileRemoved, DirectoryRemoved, ReplacedByAnother };
    const std::pair<Kind, const char*> kinds[] = {
        {FileRemoved, "the data file removed"},
        {DirectoryRemoved, "the working directory removed"},
        {ReplacedByAnother, "another file renamed over it"},
    };
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        TempDir top;
        const fs::path work = top.Path() / "work";
        fs::create_directories(work);
        WriteFileBytes(work / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}));
        OpenDirectory d(work);
        InventoryFile inventory(SystemFileSystem(), d.fd);
        inventory.Open();
        inventory.RecordBuffer = TitledRecord("Venus");
        inventory.WriteRecord(2); // while it has its name, a write is just a write
        // An open descriptor outlives the name of its file, so in each of these cases a plain
        // write would still succeed, into a file that vanishes when it is closed. The write has to
        // check the name as well.
        switch (kind) {
        case FileRemoved:
            fs::remove(work / "Tapolog.Dat");
            break;
        case DirectoryRemoved:
            fs::remove_all(work);
            break;
        case ReplacedByAnother:
            // Here the name still exists but leads to another file, so a check for mere existence
            // would miss the change.
            WriteFileBytes(work / "New.Dat", "");
            fs::rename(work / "New.Dat", work / "Tapolog.Dat");
            break;
        }
        inventory.RecordBuffer = TitledRecord("Earth");
        try {
            inventory.WriteRecord(3);
            ADD_FAILURE() << "the write should have ended the run";
        } catch (const DataFileRemoved& removed) {
            EXPECT_EQ(std::string(removed.what()),
                      "Tapolog.Dat was removed while Tapolog was running; the last change is lost");
        }
    }
}

TEST(AbsurdDataFile, MoreRecordsThanAnyInventoryAreRefusedBeforeAnythingIsRead) {
    // Half of a 340-byte record is 170 bytes, and halves go to the even count, so 170 extra bytes
    // still make 1000000 records while 171 make 1000001. The last size comes to about 3.2 billion
    // records, more than a 32-bit int holds: narrowed before the check, the count could turn
    // negative and slip under the bound.
    const std::pair<off_t, bool> cases[] = {
        {static_cast<off_t>(MaxRecords) * RecordSize, true},        // the bound
        {static_cast<off_t>(MaxRecords) * RecordSize + 170, true},  // still the bound
        {static_cast<off_t>(MaxRecords) * RecordSize + 171, false}, // one record more
        {static_cast<off_t>(1) << 40, false},                       // 1 TB, sparse
    };
    for (const auto& [size, accepted] : cases) {
        SCOPED_TRACE(size);
        TempDir dir;
        const fs::path data = dir.Path() / "Tapolog.Dat";
        WriteFileBytes(data, "");
        // Extending a file by truncate leaves a hole that takes no disk space, so even the largest
        // case costs next to nothing.
        ASSERT_EQ(::truncate(data.c_str(), size), 0) << "a sparse file of that size";
        OpenDirectory d(dir.Path());
        InventoryFile inventory(SystemFileSystem(), d.fd);
        if (accepted) {
            inventory.Open();
            EXPECT_EQ(inventory.ItemCount, MaxRecords);
            continue;
        }
        try {
            inventory.Open();
            ADD_FAILURE() << "the file should have been refused";
        } catch (const DataFileRefused& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "Tapolog.Dat is too large to be an inventory: " + std::to_string(size) +
                          " bytes, more than 1000000 records");
        }
        EXPECT_FALSE(inventory.IsOpen());
        EXPECT_EQ(static_cast<off_t>(fs::file_size(data)), size) << "the file is left as it is";
    }
}

TEST(EmptyAtTheEnd, OnlyAFileOfNoBytesAtAllIsRemoved) {
    // Replaced: while the run went on, the data file was renamed and another file was put
    // under its name, on the same file system.
    enum Kind { Plain, Linked, HardLinked, Replaced };
    struct Case {
        const char* name;
        std::size_t bytes;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"no bytes", 0, Plain, true},
        {"a damaged file of 100 bytes", 100, Plain, false},
        {"a damaged file of 170 bytes", 170, Plain, false},
        {"no bytes, reached through a link", 0, Linked, false},
        {"no bytes, with another name", 0, HardLinked, false},
        {"no bytes, another file renamed over its name", 0, Replaced, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        const fs::path work = top.Path() / "work", real = top.Path() / "Real.Dat";
        fs::create_directories(work);
        const std::string bytes(c.bytes, 'd');
        const fs::path written =
            c.kind == Plain || c.kind == Replaced ? work / "Tapolog.Dat" : real;
        WriteFileBytes(written, bytes);
        if (c.kind == Linked) fs::create_symlink(real, work / "Tapolog.Dat");
        if (c.kind == HardLinked) fs::create_hard_link(real, work / "Tapolog.Dat");
        OpenDirectory d(work);
        InventoryFile inventory(SystemFileSystem(), d.fd);
        inventory.Open();
        ASSERT_EQ(inventory.ItemCount, 0);
        if (c.kind == Replaced) {
            fs::rename(work / "Tapolog.Dat", work / "Moved.Dat");
            WriteFileBytes(top.Path() / "Other.Dat", "somebody's");
            fs::rename(top.Path() / "Other.Dat", work / "Tapolog.Dat");
        }
        inventory.CloseAndRemoveIfEmpty();
        EXPECT_FALSE(inventory.IsOpen());
        EXPECT_EQ(fs::exists(fs::symlink_status(work / "Tapolog.Dat")), !c.removed);
        if (c.kind == Replaced) {
            EXPECT_EQ(ReadFileBytes(work / "Tapolog.Dat"), "somebody's");
            EXPECT_EQ(ReadFileBytes(work / "Moved.Dat"), bytes);
        } else if (!c.removed) {
            EXPECT_EQ(ReadFileBytes(written), bytes);
        }
    }
}

// Runs the call in a child process without root's right to read any directory; returns
// what it wrote to the pipe.
template <class Call> std::string AsUnprivileged(Call call) {
    // The child writes to fds[1] and the parent reads from fds[0]; each closes the end it does not
    // use.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first, because a process that has given up root may no longer change its
        // group. If either call fails the child leaves without writing, and the caller gets an
        // empty string.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
        const std::string said = call();
        [[maybe_unused]] const auto written = ::write(fds[1], said.data(), said.size());
        // Leaves at once: returning would run the rest of the test a second time in the child, and
        // a normal exit would run the exit handlers and flush the buffers copied from the parent.
        _exit(0);
    }
    ::close(fds[1]);
    // Reading ends when no process holds the write end any more. The parent has closed its copy
    // above, without which the loop would never finish, and the child's copy goes with its exit.
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    // Waiting comes after reading, so a child with more to say than the pipe holds cannot block
    // for ever.
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}

TEST(WorkingDirectory, AWriteAndSearchOnlyDirectoryIsReportedAsUnreadable) {
    TempDir top;
    const fs::path work = top.Path() / "work";
    fs::create_directories(work);
    // Everybody may enter and write it, nobody may read it.
    fs::permissions(top.Path(), fs::perms::all);
    fs::permissions(work, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write |
                              fs::perms::others_exec);
    // The directory is changed inside the child only, so the test process keeps its own. The
    // captured path stays valid there, as fork copies the memory.
    const std::string said = AsUnprivileged([&]() -> std::string {
        if (::chdir(work.c_str()) != 0) return "cannot enter";
        try {
            OpenWorkingDirectory(".");
            return "opened";
        } catch (const FileError& error) {
            return error.what();
        }
    });
    // The call was given only ".", yet the message has to name the full path, which tells the user
    // which directory is meant.
    EXPECT_EQ(said, "cannot read the working directory " + work.string() + ": Permission denied");
}

} // namespace
