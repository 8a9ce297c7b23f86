// info: where the inventory is and what state it is in, without a lock or a new file.

#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The output is compared whole, so the wording, the column spacing and the order of the lines are
// all fixed by the table.
TEST(InfoCommand, TellsTheDataFileItsItemsSizeLockAndBackup) {
    struct Case {
        const char* what;
        std::string data;   // the data file's bytes; "none": no file
        std::string backup; // Tapolog.Bak's; "none": no file
        std::string lines;  // after the data file's line
    };
    // Two records of 340 bytes, the 680 of the expected sizes; a third added to the backup makes
    // its 3 items.
    const std::string two = RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")});
    const Case cases[] = {
        {"no data file yet", "none", "none",
         "Items       none yet: the file is made when Tapolog first starts here\n"
         "In use      no\n"
         "Backup      none\n"},
        {"whole records and a backup", two, two + two.substr(0, 340),
         "Items       2 of 9,999\n"
         "Size        680 bytes, whole records\n"
         "In use      no\n"
         "Backup      BAK, 3 items\n"},
        {"a piece of a record after them", two + "xyz", "none",
         "Items       2 of 9,999\n"
         "Size        683 bytes, 2 items and 3 bytes more (a piece of a record)\n"
         "In use      no\n"
         "Backup      none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // "none" is used for a missing file because an empty string would mean a file that exists
        // with no bytes in it.
        if (c.data != "none") WriteFileBytes(dir.Path() / "Tapolog.Dat", c.data);
        if (c.backup != "none") WriteFileBytes(dir.Path() / "Tapolog.Bak", c.backup);
        const ProgramOutcome info = RunTapologIn(dir.Path(), "info");
        EXPECT_EQ(info.status, 0) << info.err;
        std::string lines = c.lines;
        // The temporary directory's path is not known until the test runs, so the capitals BAK in
        // the table are replaced here with the backup's full path. The word "Backup" does not
        // match, as its other letters are small.
        if (const auto at = lines.find("BAK"); at != std::string::npos)
            lines.replace(at, 3, (dir.Path() / "Tapolog.Bak").string());
        EXPECT_EQ(info.out, "Data file   " + (dir.Path() / "Tapolog.Dat").string() + "\n" + lines);
        EXPECT_EQ(std::filesystem::exists(dir.Path() / "Tapolog.Dat"), c.data != "none")
            << "info makes no file";
    }
    // A sparse file of 1 TB is no inventory, and its size is told whole.
    TempDir dir;
    // resize_file needs a file that exists. Stretching it to 2^40 bytes takes hardly any disk
    // space, and at 340 bytes a record it would be over 3 billion records, far past the million
    // named in the message.
    WriteFileBytes(dir.Path() / "Tapolog.Dat", "");
    std::filesystem::resize_file(dir.Path() / "Tapolog.Dat", 1ull << 40);
    EXPECT_NE(RunTapologIn(dir.Path(), "info")
                  .out.find("Items       none: too large to be an inventory (more than "
                            "1,000,000 records)\nSize        1,099,511,627,776 bytes\n"),
              std::string::npos);
}

// While the directory is held (here by the test itself, as a running Tapolog holds it),
// info still answers and names the process; JSON says the same for programs.
TEST(InfoCommand, AnswersWhileTheInventoryIsHeldAndInJson) {
    TempDir dir;
    // One record and one byte more: 341 bytes, 1 item and a rest of 1 in the JSON below.
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}) + "z");
    // Close-on-exec keeps the descriptor out of the program that is started. A flock belongs to
    // the open file, so an inherited copy would share the lock.
    const int held = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // Taken without waiting, so a directory that is already locked fails the test instead of
    // hanging it.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The test holds the lock itself, so its own process number is the one info must name.
    const std::string pid = std::to_string(::getpid());
    const ProgramOutcome text = RunTapologIn(dir.Path(), "info");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("In use      yes, by process " + pid + "\n"), std::string::npos)
        << text.out;
    const ProgramOutcome json = RunTapologIn(dir.Path(), "info --format json");
    EXPECT_EQ(json.status, 0) << json.err;
    // The text is fixed to the byte: the process number is a bare number, not a string, and a
    // missing backup is null instead of being left out.
    EXPECT_EQ(json.out, "{\n"
                        "  \"data_file\": {\n"
                        "    \"path\": \"" +
                            (dir.Path() / "Tapolog.Dat").string() +
                            "\",\n"
                            "    \"exists\": true,\n"
                            "    \"items\": 1,\n"
                            "    \"bytes\": 341,\n"
                            "    \"whole_records\": false,\n"
                            "    \"rest_bytes\": 1,\n"
                            "    \"writable\": true\n"
                            "  },\n"
                            "  \"most_items\": 9999,\n"
                            "  \"in_use\": true,\n"
                            "  \"in_use_by\": " +
                            pid +
                            ",\n"
                            "  \"backup\": null\n"
                            "}\n");
    ::close(held);
}

} // namespace
