// Deleting the item on view, as the list view hands it over once the user said "y".

#include "browse/DeleteItem.h"
#include "store/DirectoryLock.h"
#include "platform/Errors.h"
#include "store/RewriteWithout.h"
#include "tests/browse/BrowseScript.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/ScreenExpect.h"
#include "tests/support/TestRun.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::vector<InventoryRecord> Titled(const std::vector<const char*>& titles) {
    std::vector<InventoryRecord> records;
    for (const char* title : titles) records.push_back(TitledRecord(title));
    return records;
}

// The list the user was browsing: record numbers in list order, the item on view.
void SetList(Tapolog& t, std::vector<std::int32_t> numbers, int position) {
    t.list.ItemList = std::move(numbers);
    t.list.ListCount = static_cast<int>(t.list.ItemList.size());
    t.list.ListPosition = position;
    t.list.ListTitle = "All Items by Show Title";
}

// The delete screen as the list view enters it: the item on view read, as it shows it.
Screen DeleteOnView(Tapolog& t) {
    t.inventory.ReadRecord(t.list.RecordAt(t.list.ListPosition));
    return DeleteItem(t);
}

// The record numbers 1 to count: a list of the whole file in record order.
std::vector<std::int32_t> EveryRecord(int count) {
    std::vector<std::int32_t> numbers;
    for (int i = 1; i <= count; ++i) numbers.push_back(i);
    return numbers;
}

bool MainMenuHighlights(const TestRun& run, int row, const std::string& item) {
    return run.Text(row, 30, static_cast<int>(item.size())) == item && run.Fg(row, 30) == 0 &&
           run.Bg(row, 30) == 7;
}

TEST(DeleteItem, TheOnlyItemLeavesAnEmptyDataFileAndTheMenuOnAdd) {
    TestRun run;
    run.WriteRecords(Titled({"Mars"}));
    Tapolog& t = run.Make();
    SetList(t, {1}, 1);
    t.shell.MenuChoice = 1;
    run.machine
        .Check([&] {
            EXPECT_EQ(run.Text(25, 2, 41), "The Inventory Data File is now empty--   ");
            EXPECT_EQ(run.Fg(25, 2), 12);
            EXPECT_EQ(run.Text(25, 43, 16), "Press any key...");
            EXPECT_EQ(run.Fg(25, 43), 6);
            EXPECT_EQ(run.Bg(25, 43), 0);
            // The file is emptied before the message, and the one item is in the backup.
            EXPECT_TRUE(std::filesystem::exists(run.DataFile()));
            EXPECT_EQ(std::filesystem::file_size(run.DataFile()), 0u);
            EXPECT_EQ(ReadFileBytes(run.dir.Path() / "Tapolog.Bak"), RecordBytes(Titled({"Mars"})));
        })
        .Char('x');
    run.RunFrom(Screen{DeleteOnView});
    EXPECT_TRUE(MainMenuHighlights(run, 10, "Add item to inventory"));
    EXPECT_EQ(t.ItemCount(), 0);
    EXPECT_EQ(DirectoryEntries(run.dir.Path()),
              (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak"}));
}

TEST(DeleteItem, TheItemOnViewGoesAndTheOthersKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> list;
        int position;
        std::vector<const char*> left;
    };
    const Case cases[] = {
        {"first", {1, 2, 3}, 1, {"Venus", "Earth"}},
        {"middle", {1, 2, 3}, 2, {"Mars", "Earth"}},
        {"last", {1, 2, 3}, 3, {"Mars", "Venus"}},
        // The list is sorted: its position 1 holds record 3.
        {"first of a sorted list", {3, 1, 2}, 1, {"Mars", "Venus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        run.WriteRecords(Titled({"Mars", "Venus", "Earth"}));
        Tapolog& t = run.Make();
        SetList(t, c.list, c.position);
        run.RunFrom(Screen{DeleteOnView});
        const std::vector<InventoryRecord> expected = Titled(c.left);
        EXPECT_EQ(run.ReadRecords(), expected);
        EXPECT_EQ(t.ItemCount(), 2);
        EXPECT_EQ(t.shell.MenuChoice, 1);
        EXPECT_TRUE(MainMenuHighlights(run, 8, "See current inventory"));
        EXPECT_EQ(DirectoryEntries(run.dir.Path()),
                  (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak"}));
        EXPECT_EQ(ReadFileBytes(run.dir.Path() / "Tapolog.Bak"),
                  RecordBytes(Titled({"Mars", "Venus", "Earth"})));
        // The data file open now is the new one.
        t.inventory.ReadRecord(2);
        EXPECT_EQ(t.inventory.RecordBuffer, expected[1]);
    }
}

TEST(DeleteItem, ARealItemTitledDeleteSurvives) {
    TestRun run;
    const std::vector<InventoryRecord> records{TitledDelete(), TitledRecord("Delete"),
                                               TitledRecord("Venus"), TitledRecord("Earth")};
    run.WriteRecords(records);
    Tapolog& t = run.Make();
    SetList(t, {1, 2, 3, 4}, 3);
    run.RunFrom(Screen{DeleteOnView});
    EXPECT_EQ(run.ReadRecords(),
              (std::vector<InventoryRecord>{TitledDelete(), TitledRecord("Delete"),
                                            TitledRecord("Earth")}));
}

// Looks at the directory and the screen at the moment Temp.Dat is renamed over the data file.
class RenameWatch : public FileSystem {
  public:
    int RenameAt(int directory, const char* from, const char* to) override {
        legend = run->Text(25, 2, 34);
        legendColours = {run->Fg(25, 2), run->Fg(25, 25)};
        dataAtRename = ReadFileBytes(run->DataFile());
        tempAtRename = ReadFileBytes(run->dir.Path() / "Temp.Dat");
        return FileSystem::RenameAt(directory, from, to);
    }
    const TestRun* run = nullptr;
    std::string legend, dataAtRename, tempAtRename;
    std::pair<int, int> legendColours;
};

TEST(DeleteItem, TheOldFileIsUntouchedAndTheMessageShownWhenTheCopyBecomesTheDataFile) {
    RenameWatch watch; // outlives the run, whose data file it serves
    TestRun run;
    watch.run = &run;
    const auto records = NumberedRecords(5);
    run.WriteRecords(records);
    Tapolog& t = run.Make(watch);
    SetList(t, {1, 2, 3, 4, 5}, 4);
    run.RunFrom(Screen{DeleteOnView});
    EXPECT_EQ(watch.legend, "Resorting the file--   Stand by...");
    EXPECT_EQ(watch.legendColours, std::make_pair(14, 6));
    EXPECT_EQ(watch.dataAtRename, RecordBytes(records));
    EXPECT_EQ(watch.tempAtRename, BytesWithout(records, 4));
    EXPECT_EQ(ReadFileBytes(run.DataFile()), BytesWithout(records, 4));
}

// A file of three blocks of records, the list of all of them on the item at the position,
// and F1 pressed while the program is busy: it comes during the rewrite. Gives the records.
std::vector<InventoryRecord> LongDeletionWithF1(TestRun& run, int position) {
    const auto records = NumberedRecords(3 * RewriteBlockRecords);
    run.WriteRecords(records);
    SetList(run.Make(), EveryRecord(3 * RewriteBlockRecords), position);
    run.machine.KeysWhileBusy({KeyEvent::Ext(Scan::F1)});
    return records;
}

// F1 during the rewrite: the handler runs between blocks of records, then the copy goes on.
int helpOpenings = 0;
bool tempExistedAtHelp = false;
Screen DeleteWithHelpWatched(Tapolog& t) {
    t.keyboard.InstallF1([&t] {
        ++helpOpenings;
        struct stat info;
        tempExistedAtHelp = fstatat(t.directory, "Temp.Dat", &info, AT_SYMLINK_NOFOLLOW) == 0;
    });
    return DeleteOnView(t);
}

TEST(DeleteItem, F1IsHonouredDuringTheRewrite) {
    TestRun run;
    const auto records = LongDeletionWithF1(run, 2);
    helpOpenings = 0;
    run.RunFrom(Screen{DeleteWithHelpWatched});
    EXPECT_EQ(helpOpenings, 1);
    EXPECT_TRUE(tempExistedAtHelp);
    EXPECT_EQ(ReadFileBytes(run.DataFile()), BytesWithout(records, 2));
}

TEST(DeleteItem, TheRunKeepsItsLockOnTheDirectoryAfterTheRename) {
    TestRun run;
    run.WriteRecords(Titled({"Mars", "Venus"}));
    Tapolog& t = run.Make();
    SetList(t, {1, 2}, 1);
    run.RunFrom(Screen{DeleteOnView});
    ASSERT_EQ(run.ReadRecords(), Titled({"Venus"}));
    const OpenDirectory directory(run.dir.Path());
    DirectoryLock second;
    EXPECT_THROW(second.Acquire(directory.fd), DirectoryInUse);
}

TEST(DeleteItem, ADataFileNamedInCapitalsKeepsItsName) {
    TestRun run;
    WriteFileBytes(run.dir.Path() / "TAPOLOG.DAT", RecordBytes(Titled({"Mars", "Venus", "Earth"})));
    Tapolog& t = run.Make();
    SetList(t, {1, 2, 3}, 1);
    run.RunFrom(Screen{DeleteOnView});
    EXPECT_EQ(DirectoryEntries(run.dir.Path()),
              (std::set<std::string>{"TAPOLOG.DAT", "Tapolog.Bak"}));
    EXPECT_EQ(ReadFileBytes(run.dir.Path() / "TAPOLOG.DAT"),
              RecordBytes(Titled({"Venus", "Earth"})));
    EXPECT_EQ(t.inventory.DataFileName, "TAPOLOG.DAT");
    EXPECT_EQ(t.ItemCount(), 2);
}

// The ways a deletion fails at once: Temp.Dat cannot be made or written.
class CannotCopy : public FileSystem {
  public:
    enum Fault { None, NoFreeInode, ReadOnly, Full };
    explicit CannotCopy(Fault fault) : fault(fault) {}
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        if ((flags & O_CREAT) && std::string(name) == TempFileName && fault != None &&
            fault != Full) {
            errno = fault == NoFreeInode ? ENOSPC : EROFS;
            return -1;
        }
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (fault == Full) {
            errno = ENOSPC;
            return -1;
        }
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    Fault fault;
};

TEST(DeleteItem, ADeletionThatCannotHappenEndsTheRunAndWritesNothing) {
    struct Case {
        const char* name;
        CannotCopy::Fault fault;
        bool tempIsADirectory;
        int error;
    };
    const Case cases[] = {
        {"Temp.Dat is a directory", CannotCopy::None, true, EISDIR},
        {"no free inode", CannotCopy::NoFreeInode, false, ENOSPC},
        {"a read-only directory", CannotCopy::ReadOnly, false, EROFS},
        {"a full disk", CannotCopy::Full, false, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CannotCopy disk(c.fault);
        TestRun run;
        const auto records = NumberedRecords(4);
        run.WriteRecords(records);
        if (c.tempIsADirectory) std::filesystem::create_directory(run.dir.Path() / "Temp.Dat");
        Tapolog& t = run.Make(disk);
        SetList(t, {1, 2, 3, 4}, 2);
        try {
            run.RunFrom(Screen{DeleteOnView});
            ADD_FAILURE() << "the run should have ended";
        } catch (const FileError& error) {
            EXPECT_EQ(error.file, "Temp.Dat");
            EXPECT_EQ(error.error, c.error);
        }
        // Byte for byte as before: no marker over the item, no backup.
        EXPECT_EQ(ReadFileBytes(run.DataFile()), RecordBytes(records));
        std::set<std::string> left{"Tapolog.Dat"};
        if (c.tempIsADirectory) left.insert("Temp.Dat");
        EXPECT_EQ(DirectoryEntries(run.dir.Path()), left);
    }
}

TEST(DeleteItem, ADataFileTheRewriteCannotReplaceIsRefusedOnRow25) {
    const auto records = Titled({"Mars", "Venus", "Earth"});
    struct Case {
        const char* name;
        const char* notice;
        std::set<std::string> entries; // in the directory afterwards
    };
    const Case cases[] = {
        {"Tapes.Dat", "Tapolog.Dat has other hard links: not deleted--   ", {"Tapolog.Dat"}},
        // The new file would take the inventory's own name.
        {"Temp.Dat",
         "Tapolog.Dat leads to Temp.Dat: not deleted--   ",
         {"Tapolog.Dat", "Temp.Dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        TempDir elsewhere;
        std::filesystem::path other;
        if (std::string(c.name) == "Temp.Dat") {
            other = run.dir.Path() / c.name;
            WriteFileBytes(other, RecordBytes(records));
            std::filesystem::create_symlink(c.name, run.DataFile());
        } else {
            other = elsewhere.Path() / c.name;
            run.WriteRecords(records);
            std::filesystem::create_hard_link(run.DataFile(), other);
        }
        ToSortedList(run.machine); // Earth, Mars, Venus
        run.machine.Ext(Scan::F8).Char('y');
        run.machine.Check([&] {
            EXPECT_TRUE(ShowsNoticeAlone(run.Shown(), c.notice, 12));
            EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
        });
        run.machine.Char(' ');
        // Back in the list, on the same item, with its legend.
        run.machine.Check([&] {
            EXPECT_EQ(run.Text(1, 68, 12), "   1 of    3");
            EXPECT_EQ(run.Text(4, 17, 5), "Earth");
            EXPECT_TRUE(ShowsText(run.Shown(), 25, 54, " F8 ", 0, 7));
        });
        run.Run();
        EXPECT_EQ(ReadFileBytes(run.DataFile()), RecordBytes(records));
        EXPECT_EQ(ReadFileBytes(other), RecordBytes(records));
        EXPECT_EQ(DirectoryEntries(run.dir.Path()), c.entries);
    }
}

TEST(DeleteItem, ABackupThatCannotBeMadeIsSaidOnRow25) {
    const auto records = Titled({"Mars", "Venus", "Earth"});
    const std::string previous = RecordBytes(Titled({"Pluto"}));
    struct Case {
        const char* name;
        int error;
        int items;
        const char* notice;
        int colour;
        bool deleted;
    };
    const Case cases[] = {
        // Where no file can have a second name the deletion is made, and said to be
        // without a backup.
        {"no hard links", EPERM, 3, "No backup made: no hard links on this disk--   ", 14, true},
        {"no hard links, the only item", EPERM, 1,
         "No backup made: no hard links on this disk--   ", 14, true},
        // Otherwise it is given up, and everything stays as it was.
        {"a failing disk", EIO, 3, "Tapolog.Bak: Input/output error: not deleted--   ", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinksFail disk(c.error);
        TestRun run;
        const std::vector<InventoryRecord> items(records.begin(), records.begin() + c.items);
        run.WriteRecords(items);
        WriteFileBytes(run.dir.Path() / "Tapolog.Bak", previous);
        run.Make(disk);
        ToSortedList(run.machine); // Earth, Mars, Venus
        run.machine.Ext(Scan::F8).Char('y');
        run.machine.Check([&] {
            EXPECT_TRUE(ShowsNoticeAlone(run.Shown(), c.notice, c.colour));
            EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), c.deleted ? 0 : 1);
        });
        run.machine.Char(' ');
        if (c.items == 1) {
            run.machine.Check([&] {
                EXPECT_EQ(run.Text(25, 2, 41), "The Inventory Data File is now empty--   ");
            });
            run.machine.Char(' ');
        }
        run.machine.Check([&] {
            if (c.deleted) {
                EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
            } else {
                // Back in the list on the same item.
                EXPECT_EQ(run.Text(1, 68, 12), "   1 of    3");
                EXPECT_EQ(run.Text(4, 17, 5), "Earth");
            }
        });
        run.Run();
        if (c.deleted) {
            EXPECT_EQ(ReadFileBytes(run.DataFile()).size(), (c.items - 1) * RecordSize);
            EXPECT_EQ(DirectoryEntries(run.dir.Path()), std::set<std::string>{"Tapolog.Dat"});
        } else {
            EXPECT_EQ(ReadFileBytes(run.DataFile()), RecordBytes(items));
            EXPECT_EQ(ReadFileBytes(run.dir.Path() / "Tapolog.Bak"), previous);
            EXPECT_EQ(DirectoryEntries(run.dir.Path()),
                      (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak"}));
        }
    }
}

// A stop signal (it arrives as a TerminalSignal from the step point) lets the rewrite finish
// and then ends the run.
Screen DeleteStoppedDuringTheRewrite(Tapolog& t) {
    t.keyboard.InstallF1([] { throw TerminalSignal{SIGTERM}; });
    return DeleteOnView(t);
}

TEST(DeleteItem, AStopSignalDuringTheRewriteLetsItFinishThenEndsTheRun) {
    TestRun run;
    const auto records = LongDeletionWithF1(run, 7);
    try {
        run.RunFrom(Screen{DeleteStoppedDuringTheRewrite});
        ADD_FAILURE() << "the run should have ended";
    } catch (const TerminalSignal& stop) {
        EXPECT_EQ(stop.signal, SIGTERM);
    }
    EXPECT_EQ(ReadFileBytes(run.DataFile()), BytesWithout(records, 7));
    EXPECT_EQ(ReadFileBytes(run.dir.Path() / "Tapolog.Bak"), RecordBytes(records));
    EXPECT_EQ(DirectoryEntries(run.dir.Path()),
              (std::set<std::string>{"Tapolog.Dat", "Tapolog.Bak"}));
}

// A disk that cannot flush the emptied data file.
class CannotFlush : public FileSystem {
  public:
    int FSync(int) override {
        errno = EIO;
        return -1;
    }
};

TEST(DeleteItem, AFailureToEmptyTheOnlyItemsFileEndsTheRun) {
    CannotFlush disk;
    TestRun run;
    run.WriteRecords(Titled({"Mars"}));
    Tapolog& t = run.Make(disk);
    SetList(t, {1}, 1);
    // The delete screen asks nothing here: the file fails to empty before any wait, so the
    // run ends by the error with no key taken and no message shown.
    EXPECT_THROW(run.RunFrom(Screen{DeleteOnView}), FileError);
}

// From the list view of all items sorted by title (Earth, Mars, Venus): F8, "y" on Mars.
TEST(DeleteItem, FromTheListViewToTheMainMenuAndANewList) {
    TestRun run;
    run.WriteRecords(Titled({"Mars", "Venus", "Earth"}));
    ToSortedList(run.machine);
    run.machine.Key(Down).Ext(Scan::F8).Char('y');
    run.machine.Check([&] {
        EXPECT_TRUE(MainMenuHighlights(run, 8, "See current inventory"));
        EXPECT_EQ(run.ReadRecords(), Titled({"Venus", "Earth"}));
    });
    // The old list is gone: browsing again starts with the choice of items.
    run.machine.Key(Enter);
    run.machine.Check([&] { EXPECT_EQ(run.Text(11, 32, 9), "All items"); });
    Choose(run.machine, 1);
    Choose(run.machine, 1);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(1, 68, 12), "   1 of    2");
        EXPECT_EQ(run.Text(4, 17, 5), "Earth");
    });
    run.Run();
    EXPECT_TRUE(run.machine.ScriptDone());
}

TEST(DeleteItem, TheOnlyItemFromTheListView) {
    TestRun run;
    run.WriteRecords(Titled({"Mars"}));
    ToSortedList(run.machine);
    run.machine.Ext(Scan::F8).Char('Y');
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(25, 2, 57), "The Inventory Data File is now empty--   Press any key...");
    });
    run.machine.Char(' ');
    run.machine.Check([&] { EXPECT_TRUE(MainMenuHighlights(run, 10, "Add item to inventory")); });
    run.Run();
    EXPECT_TRUE(run.machine.ScriptDone());
    EXPECT_EQ(std::filesystem::file_size(run.DataFile()), 0u);
}

} // namespace
