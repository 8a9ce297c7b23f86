// Another copy of the inventory put in the data file's place while the program shows an
// item or the add form: the change typed writes nothing, and the main menu comes back with
// the other copy's items counted.

#include "tests/browse/BrowseScript.h"
#include "tests/support/ScreenExpect.h"
#include "tests/support/TestRun.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ChangedOnDisk, F8F4AndAddWriteNothingIntoAnotherCopy) {
    enum Change { Delete, Modify, Add };
    const struct {
        const char* name;
        Change change;
    } cases[] = {{"F8", Delete}, {"F4", Modify}, {"add", Add}};
    const std::vector<InventoryRecord> ours{TitledRecord("Mars"), TitledRecord("Venus")};
    const std::string laptop =
        RecordBytes({TitledRecord("Laptop"), TitledRecord("Moon"), TitledRecord("Sun")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        run.WriteRecords(ours);
        const auto putLaptopInPlace = [&] {
            WriteFileBytes(run.dir.Path() / "laptop.dat", laptop);
            std::filesystem::rename(run.dir.Path() / "laptop.dat", run.DataFile());
        };
        if (c.change == Add) {
            run.machine.Char(' ').Key(Down).Key(Enter);
            for (int field = 1; field < 9; ++field) run.machine.Char('x').Key(Enter);
            run.machine.Check(putLaptopInPlace).Key(Enter);
        } else {
            ToSortedList(run.machine); // Mars, Venus
            run.machine.Check(putLaptopInPlace);
            if (c.change == Delete)
                run.machine.Ext(Scan::F8).Char('y');
            else
                run.machine.Ext(Scan::F4).Key(Enter).Type("Apollo").Key(Enter);
        }
        run.machine.Check([&] {
            EXPECT_TRUE(ShowsNoticeAlone(run.Shown(),
                                         "Tapolog.Dat changed on disk: nothing written--   ", 12));
            EXPECT_EQ(run.machine.CountSounds(SoundName::Alarm), 1);
            EXPECT_EQ(ReadFileBytes(run.DataFile()), laptop);
        });
        run.machine.Char(' ');
        run.machine.Check([&] {
            EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
            EXPECT_EQ(run.tapolog->ItemCount(), 3);
        });
        run.Run();
        EXPECT_EQ(ReadFileBytes(run.DataFile()), laptop);
    }
}

} // namespace
