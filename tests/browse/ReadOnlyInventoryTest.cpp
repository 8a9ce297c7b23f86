// A data file that can be read but not written, on the test machine: opened read-only, it
// prints as any other, and every change is refused before anything is asked.

#include "tests/browse/BrowseScript.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// A read-only mount: nothing is opened for writing, nothing is created, renamed or removed.
class ReadOnlyMount : public FileSystem {
  public:
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)) {
            errno = EROFS;
            return -1;
        }
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
    int UnlinkAt(int, const char*) override { return Refused(); }
    int RenameAt(int, const char*, const char*) override { return Refused(); }

  private:
    static int Refused() {
        errno = EROFS;
        return -1;
    }
};

constexpr const char* Refusal = "The Inventory Data File is read-only--   ";

TEST(ReadOnlyInventory, PrintsAndRefusesEveryChangeOnRow25) {
    ReadOnlyMount mount; // outlives the run, which closes its files through it
    TestRun run;
    run.WriteRecords({TitledRecord("Nosferatu"), TitledRecord("Metropolis")});
    const std::string before = ReadFileBytes(run.DataFile());
    run.Make(mount);
    ToSortedList(run.machine);
    run.machine.Key(F2).Key(Enter).Key(Enter); // all items, to the printer
    for (const KeyEvent key : {F4, F8}) {
        run.machine.Key(key).Check([&] {
            // In the list view the row is blanked first: no end of the legend after it.
            EXPECT_TRUE(ShowsNoticeAlone(run.Shown(), Refusal, 12));
        });
        run.machine.Char('x');
    }
    run.machine.Key(Esc).Key(Down).Key(Enter).Check(
        [&] { EXPECT_TRUE(ShowsNoticeAlone(run.Shown(), Refusal, 12)); });
    run.machine.Char('x').Check([&] {
        EXPECT_EQ(run.tapolog->shell.MenuChoice, 1) << "the highlight back on the inventory";
    });
    run.Run();
    EXPECT_TRUE(run.tapolog->inventory.ReadOnly());
    EXPECT_NE(run.machine.PrintedText().find("Metropolis"), std::string::npos);
    EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 3);
    EXPECT_EQ(ReadFileBytes(run.DataFile()), before);
}

} // namespace
