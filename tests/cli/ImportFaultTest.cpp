// An import failed at each of its file calls in turn, and killed at every call boundary:
// the data file is the whole inventory before or the whole one after, and Tapolog.Bak is
// the one before this import or the previous backup, never a piece of either.

#include "cli/Import.h"
#include "platform/Errors.h"
#include "store/RewriteWithout.h"
#include "tests/store/RewriteFixture.h"
#include "tests/support/Records.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

const std::string Text = "Show Title\nNew one\nNew two\n";

// A directory with an inventory (or none) and the backup of an earlier deletion (or none).
struct Start {
    const char* name;
    std::optional<std::string> data;
    std::optional<std::string> previous; // Tapolog.Bak beforehand
};

std::vector<Start> Starts() {
    const std::string two = RecordBytes(NumberedRecords(2));
    return {
        {"onto an inventory with a backup", RecordBytes(NumberedRecords(3)), two},
        {"onto an inventory without a backup", RecordBytes(NumberedRecords(3)), std::nullopt},
        {"where there is no data file but a backup", std::nullopt, two},
    };
}

std::optional<std::string> FileOrNone(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    return ReadFileBytes(file);
}

std::string After(const Start& start);

// Empty when the directory is in a state an import may leave: the data file as before with
// the previous backup, none, or (stopped after the link) the old file itself as backup; or
// the data file after with the old file as backup (none where there was no data file).
// Temp.Dat only where allowed; the previous backup put aside may stay, whole or empty.
std::string CheckState(const std::filesystem::path& dir, const Start& start, bool tempAllowed) {
    const auto data = FileOrNone(dir / "Tapolog.Dat");
    const auto backup = FileOrNone(dir / "Tapolog.Bak");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name == "Tapolog.Dat" || name == "Tapolog.Bak") continue;
        if (name == "Temp.Dat" && tempAllowed) continue;
        const std::string bytes = ReadFileBytes(entry.path());
        if (name.rfind(".Tapolog.Bak.", 0) == 0 && (bytes.empty() || bytes == start.previous))
            continue;
        return "left behind: " + name;
    }
    if (data == start.data) {
        if (backup == start.previous || !backup || (start.data && backup == start.data)) return "";
        return "beside the old inventory a backup of " + std::to_string(backup->size()) + " bytes";
    }
    if (data == After(start)) {
        if (backup == start.data) return "";
        return backup ? "beside the new inventory a backup of " + std::to_string(backup->size()) +
                            " bytes"
                      : "beside the new inventory no backup";
    }
    return data ? "a data file of " + std::to_string(data->size()) + " bytes, neither one"
                : "no data file";
}

void Prepare(const std::filesystem::path& dir, const Start& start);

// The inventory after the import, as an import with nothing failing makes it.
std::string After(const Start& start) {
    TempDir dir;
    Prepare(dir.Path(), start);
    const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ImportText(directory, SystemFileSystem(), Format::Csv, Text, "in", false);
    ::close(directory);
    return ReadFileBytes(dir.Path() / "Tapolog.Dat");
}

void Prepare(const std::filesystem::path& dir, const Start& start) {
    if (start.data) WriteFileBytes(dir / "Tapolog.Dat", *start.data);
    if (start.previous) WriteFileBytes(dir / "Tapolog.Bak", *start.previous);
}

TEST(ImportFaults, AFailureAtAnyCallLeavesTheInventoryBeforeAndSaysSo) {
    for (const Start& start : Starts()) {
        int failures = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(start.name) + ", call " + std::to_string(n) + " failed");
            TempDir dir;
            Prepare(dir.Path(), start);
            const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
            FailNthCall files(n);
            bool imported = false;
            try {
                imported = ImportText(directory, files, Format::Csv, Text, "in", false).Ok();
            } catch (const Failure&) {
            }
            ::close(directory);
            const auto data = FileOrNone(dir.Path() / "Tapolog.Dat");
            // A Temp.Dat stays only where its removal was the call that failed.
            ASSERT_EQ(CheckState(dir.Path(), start, files.failed == "UnlinkAt"), "")
                << "failed: " << files.failed;
            if (imported) {
                // Failures after the new file took the name are warnings.
                EXPECT_EQ(data, After(start)) << files.failed;
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Bak"), start.data) << files.failed;
            } else {
                // Every name put back as it was: the previous backup too.
                ++failures;
                EXPECT_EQ(data, start.data) << "a failure reported, the import made";
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Bak"), start.previous) << files.failed;
            }
            if (files.failed.empty()) break;
        }
        EXPECT_GT(failures, 5) << start.name;
    }
}

TEST(ImportFaults, AKillAtAnyCallBoundaryLeavesTheInventoryBeforeOrAfterWhole) {
    for (const Start& start : Starts()) {
        int kills = 0, before = 0, after = 0;
        for (int point = 1;; ++point) {
            SCOPED_TRACE(std::string(start.name) + ", killed at point " + std::to_string(point));
            TempDir dir;
            Prepare(dir.Path(), start);
            const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
            int status = 0;
            const bool killed = KillAtPoint(
                point,
                [&](FileSystem& files) {
                    return ImportText(directory, files, Format::Csv, Text, "in", false).Ok() ? 0
                                                                                             : 1;
                },
                status);
            if (!killed) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Dat"), After(start));
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Bak"), start.data);
                ::close(directory);
                break;
            }
            ++kills;
            ASSERT_EQ(CheckState(dir.Path(), start, true), "");
            const auto data = FileOrNone(dir.Path() / "Tapolog.Dat");
            before += data == start.data;
            after += data == After(start);
            // The import tried again after the kill comes out whole, whatever was left.
            if (data == start.data) {
                ASSERT_TRUE(
                    ImportText(directory, SystemFileSystem(), Format::Csv, Text, "in", false).Ok());
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Dat"), After(start));
                EXPECT_EQ(FileOrNone(dir.Path() / "Tapolog.Bak"), start.data);
                EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Temp.Dat"));
            }
            ::close(directory);
        }
        EXPECT_GT(kills, 10) << start.name;
        EXPECT_GT(before, 0) << start.name;
        EXPECT_GT(after, 0) << start.name;
    }
}

} // namespace

namespace {

// A file system without hard links (FAT, some network shares).
class NoHardLinks : public FileSystem {
  public:
    int LinkAt(int, const char*, const char*) override {
        errno = EPERM;
        return -1;
    }
};

// Where no backup of the old file can be made the import is made and says so; where the
// rewrite would part the data file from its other names, nothing is imported.
TEST(ImportFaults, TheBackupAnImportCannotMakeIsToldOrTheImportRefused) {
    const std::string before = RecordBytes(NumberedRecords(3));
    const std::string older = RecordBytes(NumberedRecords(1));
    {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        WriteFileBytes(dir.Path() / "Tapolog.Bak", older);
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        NoHardLinks files;
        const ImportedItems items = ImportText(directory, files, Format::Csv, Text, "in", false);
        ::close(directory);
        EXPECT_TRUE(items.Ok());
        EXPECT_EQ(items.warnings, std::vector<std::string>{"no backup of Tapolog.Dat was made: "
                                                           "no hard links on this disk"});
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat").size(), before.size() + 2 * RecordSize);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak")) << "an older backup left";
    }
    {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Dat", before);
        std::filesystem::create_hard_link(dir.Path() / "Tapolog.Dat", dir.Path() / "copy.dat");
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_THROW(ImportText(directory, SystemFileSystem(), Format::Csv, Text, "in", false),
                     DataFileRefused);
        ::close(directory);
        EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat"), before);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Bak"));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Temp.Dat"));
    }
}

} // namespace
