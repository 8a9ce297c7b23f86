// tapolog undo: Tapolog.Bak and the data file exchanged in one step, after an import and
// after a deletion, and every refusal leaving the directory as it was.

#include "cli/Undo.h"
#include "platform/Errors.h"
#include "store/InventoryFile.h"
#include "store/RewriteWithout.h"
#include "tests/cli/RunTapolog.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/Records.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// Every entry of the directory and what it holds (a directory or link as its kind).
std::map<std::string, std::string> Entries(const std::filesystem::path& dir) {
    // Sorted by name, so two snapshots compare equal whatever order the directory iterator gives
    // its entries in.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // The link question comes first because is_directory() follows links: a link to a
        // directory would otherwise be recorded as a directory, and its target would be lost from
        // the comparison.
        entries[name] = entry.is_symlink()
                            ? "link to " + std::filesystem::read_symlink(entry).string()
                        : entry.is_directory() ? "(directory)"
                                               : ReadFileBytes(entry.path());
    }
    return entries;
}

// The last deletion of record 2, as the delete screen makes it.
void DeleteSecond(const std::filesystem::path& dir) {
    const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    InventoryFile inventory(SystemFileSystem(), directory);
    inventory.Open();
    inventory.DeleteRecord(2);
    inventory.Close();
    ::close(directory);
}

// Each case makes a change that leaves a backup, then runs undo twice. Undo swaps the two files,
// so the second run undoes the first and the contents must trade places both times.
TEST(Undo, AfterAnImportOrADeletionBringsBackTheFileBeforeAndAgainTheOneAfter) {
    const std::string before = RecordBytes(NumberedRecords(3));
    const struct {
        const char* change;
        bool linked; // Tapolog.Dat a symbolic link into another directory
    } cases[] = {{"import", false}, {"import", true}, {"deletion", false}, {"deletion", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.change) + (c.linked ? " through a link" : ""));
        TempDir dir;
        // The directory that really holds the data file and its backup. Without a link it is the
        // working directory itself, so the same checks serve both kinds of case.
        const std::filesystem::path real = c.linked ? dir.Path() / "real" : dir.Path();
        if (c.linked) {
            std::filesystem::create_directory(real);
            // A relative target is resolved from the link's own directory, so this leads to
            // real/tapes.dat. The link dangles until that file is written below.
            std::filesystem::create_symlink("real/tapes.dat", dir.Path() / "Tapolog.Dat");
        }
        const std::string dataName = c.linked ? "tapes.dat" : "Tapolog.Dat";
        WriteFileBytes(real / dataName, before);
        // One record against the three in `before`: if the change failed to replace this older
        // backup, the check ahead of the undo would show it.
        WriteFileBytes(real / "Tapolog.Bak", RecordBytes(NumberedRecords(1))); // an older one
        // Made a std::string so that the text is compared, not two pointers.
        if (std::string(c.change) == "import") {
            WriteFileBytes(dir.Path() / "in.csv", "Show Title\nMars\nVenus\n");
            ASSERT_EQ(RunTapologIn(dir.Path(), "import in.csv").status, 0);
        } else {
            DeleteSecond(dir.Path());
        }
        const std::string after = ReadFileBytes(real / dataName);
        // Both conditions must hold before undo runs: with equal files, an undo that did nothing
        // would pass as well.
        ASSERT_NE(after, before);
        ASSERT_EQ(ReadFileBytes(real / "Tapolog.Bak"), before);
        // Taken from the file's size because the import and the deletion leave different numbers
        // of records; the messages below must report this count.
        const int afterCount = static_cast<int>(after.size() / RecordSize);

        const ProgramOutcome undone = RunTapologIn(dir.Path(), "undo");
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(ReadFileBytes(real / dataName), before);
        EXPECT_EQ(ReadFileBytes(real / "Tapolog.Bak"), after);
        EXPECT_NE(undone.err.find("brought back the 3 items of Tapolog.Bak as "), std::string::npos)
            << undone.err;
        EXPECT_NE(undone.err.find("; the " + std::to_string(afterCount) +
                                  " items it held are Tapolog.Bak now"),
                  std::string::npos)
            << undone.err;
        // The message has to name the linked directory when there is a link, and must not mention
        // it otherwise.
        EXPECT_EQ(undone.err.find("real") != std::string::npos, c.linked) << undone.err;
        if (c.linked) {
            // The exchange takes place beside the link's target: the link itself survives, and no
            // backup appears next to it.
            EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Tapolog.Dat"));
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak"));
        }

        const ProgramOutcome redone = RunTapologIn(dir.Path(), "undo");
        EXPECT_EQ(redone.status, 0) << redone.err;
        EXPECT_EQ(ReadFileBytes(real / dataName), after);
        EXPECT_EQ(ReadFileBytes(real / "Tapolog.Bak"), before);
        EXPECT_NE(redone.err.find("brought back the " + std::to_string(afterCount) + " items"),
                  std::string::npos)
            << redone.err;
    }
}

TEST(Undo, IsRefusedWithNothingChangedWhereThereIsNothingToBringBack) {
    const std::string data = RecordBytes(NumberedRecords(2));
    const struct {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer; the
        // data reaches them as an argument.
        void (*prepare)(const std::filesystem::path& dir, const std::string& data);
        const char* message;
    } cases[] = {
        {"no backup",
         [](const std::filesystem::path& dir, const std::string& data) {
             WriteFileBytes(dir / "Tapolog.Dat", data);
         },
         "tapolog: there is no Tapolog.Bak beside Tapolog.Dat: nothing to undo\n"},
        {"no data file",
         [](const std::filesystem::path& dir, const std::string& data) {
             WriteFileBytes(dir / "Tapolog.Bak", data);
         },
         "tapolog: there is no Tapolog.Dat here: nothing to undo\n"},
        {"the backup is the data file itself",
         [](const std::filesystem::path& dir, const std::string& data) {
             WriteFileBytes(dir / "Tapolog.Dat", data);
             // Both names now lead to one file, so exchanging them would change nothing.
             std::filesystem::create_hard_link(dir / "Tapolog.Dat", dir / "Tapolog.Bak");
         },
         "tapolog: Tapolog.Bak is Tapolog.Dat itself (a second name left by a deletion or an "
         "import cut short): there is nothing to bring back\n"},
        {"the backup is a directory",
         [](const std::filesystem::path& dir, const std::string& data) {
             WriteFileBytes(dir / "Tapolog.Dat", data);
             std::filesystem::create_directory(dir / "Tapolog.Bak");
         },
         "tapolog: Tapolog.Bak is not a regular file (a directory): nothing was undone\n"},
        {"the data file has another hard link",
         [](const std::filesystem::path& dir, const std::string& data) {
             WriteFileBytes(dir / "Tapolog.Dat", data);
             // Drops the first of the two records, which leaves a whole one-record backup that
             // differs from the data. The extra link made next is then the only reason to refuse.
             WriteFileBytes(dir / "Tapolog.Bak", data.substr(RecordSize));
             std::filesystem::create_hard_link(dir / "Tapolog.Dat", dir / "copy.dat");
         },
         "tapolog: Tapolog.Dat has other names (hard links), which would stay with "
         "Tapolog.Bak: nothing was undone\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.prepare(dir.Path(), data);
        // Taken after the preparation and before the run, so the comparison also catches a file
        // left behind or removed, not just altered contents.
        const auto entries = Entries(dir.Path());
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), "undo");
        EXPECT_EQ(outcome.status, 1);
        // Compared whole, so any additional line on standard error fails the case too.
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(Entries(dir.Path()), entries);
    }
}

// A file system that cannot exchange two names at once, or fails to.
class NoExchange : public FileSystem {
  public:
    explicit NoExchange(int error) : error(error) {}
    // Fails the way a system call does, with -1 and the reason in errno, and touches no file.
    // Everything else is inherited from FileSystem.
    int ExchangeAt(int, const char*, const char*) override {
        errno = error;
        return -1;
    }
    int error;
};

TEST(Undo, WhereTheNamesCannotBeExchangedNothingChanges) {
    // The first two must come out as a refusal saying the exchange is not possible here; EIO must
    // come out as a FileError that keeps its error number.
    for (const int error : {EINVAL, ENOSYS, EIO}) {
        SCOPED_TRACE(error);
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(NumberedRecords(2)));
        // The files differ in length, so an exchange made by some other route would show in the
        // snapshot.
        WriteFileBytes(dir.Path() / "Tapolog.Bak", RecordBytes(NumberedRecords(1)));
        const auto entries = Entries(dir.Path());
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        NoExchange files(error);
        try {
            // Called directly rather than through the command, so that the failing file system can
            // be passed in.
            UndoLastChange(files, directory);
            // Reached only if the call returns without throwing, which is wrong for all three
            // errors.
            ADD_FAILURE() << "undone";
        } catch (const DataFileRefused& refused) {
            // Each handler checks that it was entered for the right error, so a refusal thrown for
            // EIO fails here.
            EXPECT_NE(error, EIO);
            EXPECT_STREQ(refused.what(), "this file system cannot exchange Tapolog.Dat and "
                                         "Tapolog.Bak in one step: nothing was undone");
        } catch (const FileError& failed) {
            EXPECT_EQ(failed.error, EIO);
            EXPECT_EQ(failed.file, "Tapolog.Dat and Tapolog.Bak");
        }
        ::close(directory);
        EXPECT_EQ(Entries(dir.Path()), entries);
    }
}

} // namespace
