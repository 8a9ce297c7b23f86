// info: where the inventory is and what state it is in, without a lock or a new file.

#include "cli/Info.h"
#include "platform/Errors.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>
#include <sys/file.h>
#include <unistd.h>

namespace {

// When the file took its name (its inode's change time) in UTC, as info shows it under
// TZ=UTC: "2027-01-02 08:17:41", or ISO 8601 for JSON ("2027-01-02T08:17:41+00:00").
std::string MadeAt(const std::filesystem::path& file, bool iso = false) {
    // lstat looks at the name itself, so a symbolic link would give its own change time and not
    // its target's.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return "(no file)";
    struct tm utc {};
    gmtime_r(&info.st_ctim.tv_sec, &utc);
    char text[64];
    // The offset is fixed text, not worked out from a zone, so the result matches info's output
    // only when the program runs under TZ=UTC.
    std::strftime(text, sizeof text, iso ? "%Y-%m-%dT%H:%M:%S+00:00" : "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// Runs the real program once for each row in a fresh directory and compares its whole output, so
// an extra, missing or reordered line fails. The rows cover no data file, whole records, and a
// broken tail.
TEST(InfoCommand, TellsTheDataFileItsItemsSizeLockAndBackup) {
    struct Case {
        const char* what;
        std::string data;   // the data file's bytes; "none": no file
        std::string backup; // Tapolog.Bak's; "none": no file
        std::string lines;  // after the data file's line
    };
    const std::string two = RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")});
    // A record is 340 bytes: two make the 680 of the second row, and the backup with one more
    // makes 1020, told as 3 items. In the third row 683 = 2 * 340 + 3, so the 3 odd bytes are told
    // apart from the items.
    const Case cases[] = {
        {"no data file yet", "none", "none",
         "Items       none yet: the file is made when Tapolog first starts here\n"
         "In use      no\n"
         "Backup      none\n"},
        {"whole records and a backup", two, two + two.substr(0, 340),
         "Items       2 of 9,999\n"
         "Size        680 bytes, whole records\n"
         "In use      no\n"
         "Backup      BAK, 3 items, made TIME\n"},
        {"a piece of a record after them", two + "xyz", "none",
         "Items       2 of 9,999\n"
         "Size        683 bytes, 2 items and 3 bytes more (a piece of a record)\n"
         "In use      no\n"
         "Backup      none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.data != "none") WriteFileBytes(dir.Path() / "Tapolog.Dat", c.data);
        if (c.backup != "none") WriteFileBytes(dir.Path() / "Tapolog.Bak", c.backup);
        // The zone is set for the program alone. MadeAt formats in UTC, so under another local
        // zone the two times would differ.
        const ProgramOutcome info = RunTapologIn(dir.Path(), "info", "", "", "TZ=UTC");
        EXPECT_EQ(info.status, 0) << info.err;
        std::string lines = c.lines;
        // BAK and TIME stand for values known only once the directory exists. A row without a
        // backup has neither, and its lines stay as they are. The search is case-sensitive, so the
        // word Backup is not taken for BAK.
        if (const auto at = lines.find("BAK"); at != std::string::npos)
            lines.replace(at, 3, (dir.Path() / "Tapolog.Bak").string());
        if (const auto at = lines.find("TIME"); at != std::string::npos)
            lines.replace(at, 4, MadeAt(dir.Path() / "Tapolog.Bak"));
        EXPECT_EQ(info.out, "Data file   " + (dir.Path() / "Tapolog.Dat").string() + "\n" + lines);
        // Checked after the run: a data file must be there exactly when the row wrote one.
        EXPECT_EQ(std::filesystem::exists(dir.Path() / "Tapolog.Dat"), c.data != "none")
            << "info makes no file";
    }
    // In JSON the time carries its offset from UTC, as ISO 8601 writes it.
    {
        TempDir dir;
        WriteFileBytes(dir.Path() / "Tapolog.Bak", "");
        // In a POSIX TZ string the sign counts westward, so XYZ-3:30 lies three and a half hours
        // east of UTC and must come out as +03:30. The half hour also shows that the minutes of
        // the offset are carried.
        const ProgramOutcome json =
            RunTapologIn(dir.Path(), "info --format json", "", "", "TZ=XYZ-3:30");
        const std::string made = nlohmann::json::parse(json.out)["backup"]["made"];
        // The offset is the last six characters, a sign and hh:mm; the time before it depends on
        // when the test runs and is not compared.
        EXPECT_EQ(made.substr(made.size() - 6), "+03:30") << made;
    }
    // A sparse file of 1 TB is no inventory, and its size is told whole.
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", "");
    // Growing an empty file by resizing writes no data. The shift needs a 64-bit operand, as 2 to
    // the 40th, 1,099,511,627,776, does not fit in an int; at 340 bytes a record it is far beyond
    // the million records named in the message.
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
    // One record and one stray byte: 341 bytes, which the JSON below must split into 1 item and 1
    // rest byte, with whole_records false.
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}) + "z");
    // A flock belongs to the open file description, so the lock lasts while this descriptor stays
    // open. Close-on-exec keeps the program started below from inheriting it.
    const int held = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The lock is taken by the test process, so its own id is the one info has to name.
    const std::string pid = std::to_string(::getpid());
    const ProgramOutcome text = RunTapologIn(dir.Path(), "info");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("In use      yes, by process " + pid + "\n"), std::string::npos)
        << text.out;
    const ProgramOutcome json = RunTapologIn(dir.Path(), "info --format json");
    EXPECT_EQ(json.status, 0) << json.err;
    // The whole document is compared as text, which fixes the order of the keys and the
    // indentation too. What is absent appears as null and is not left out.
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
                            "  \"backup\": null,\n"
                            "  \"temp_file\": null,\n"
                            "  \"tape_file\": null\n"
                            "}\n");
    ::close(held);
}

// What every other command refuses as the data file, info refuses with the same line.
TEST(InfoCommand, RefusesWhatEveryCommandRefusesWithTheSameLine) {
    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path&)> make;
    };
    std::vector<Case> cases;
    // The shared table of things that are not regular files comes first; the two link cases are
    // added because they fail while the name is being followed.
    for (const auto& [kind, make] : NotRegularFiles) cases.push_back({kind, make});
    cases.push_back({"a link to nothing", [](const std::filesystem::path& p) {
                         std::filesystem::create_symlink("gone.dat", p);
                     }});
    cases.push_back({"a loop of links", [](const std::filesystem::path& p) {
                         // Tapolog.Dat leads to other.dat and that leads back, so following either
                         // name never reaches a file.
                         std::filesystem::create_symlink("other.dat", p);
                         std::filesystem::create_symlink("Tapolog.Dat",
                                                         p.parent_path() / "other.dat");
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.Path() / "Tapolog.Dat");
        // The time limit turns a command that hangs on such a name into a failed check: timeout
        // ends it with status 124, not the 1 expected below.
        const ProgramOutcome list = RunTapologIn(dir.Path(), "list", "", "", "timeout 10");
        ASSERT_EQ(list.status, 1);
        // The error of list is the yardstick for info, so it must be one real line first; two
        // empty texts would also compare equal.
        ASSERT_EQ(LineCount(list.err), 1) << list.err;
        for (const char* arguments : {"info", "info --format json"}) {
            const ProgramOutcome info = RunTapologIn(dir.Path(), arguments, "", "", "timeout 10");
            EXPECT_EQ(info.status, 1) << arguments;
            EXPECT_EQ(info.err, list.err) << arguments;
            EXPECT_TRUE(info.out.empty()) << info.out;
        }
    }
}

// A deletion cut short leaves its new file, or the backup as a second name of the data file
// itself; both are told, beside the file the data file's name leads to.
TEST(InfoCommand, TellsWhatADeletionCutShortLeft) {
    const std::string two = RecordBytes({TitledRecord("Mars"), TitledRecord("Venus")});
    struct Case {
        const char* what;
        bool linked;  // Tapolog.Dat a link to real/inv.dat
        bool sameBak; // Tapolog.Bak a hard link of the data file, else a file of one item
        bool temp;    // a Temp.Dat of one record
        bool held;    // the directory held, as a deletion at work holds it
        const char* backupLine;
        const char* tempLine; // empty: no such line
    } cases[] = {
        {"a new file left", false, false, true, false, "BAK, 1 item, made TIME",
         "Temp.Dat    TEMP, 340 bytes, left by a deletion or an import that was cut short\n"},
        {"a new file while held", false, false, true, true, "BAK, 1 item, made TIME",
         "Temp.Dat    TEMP, 340 bytes, the new file of a deletion or an import at work now, or "
         "left by one that was cut short\n"},
        {"the backup is the data file", false, true, false, false,
         "BAK, the data file itself (a second name of it, left by a deletion or an import "
         "that was cut short)",
         ""},
        {"both beside the file a link leads to", true, true, true, false,
         "BAK, the data file itself (a second name of it, left by a deletion or an import "
         "that was cut short)",
         "Temp.Dat    TEMP, 340 bytes, left by a deletion or an import that was cut short\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The backup and Temp.Dat are placed beside the real file. With a link that is the
        // directory real, not the one the program is run in.
        const std::filesystem::path real = c.linked ? dir.Path() / "real" : dir.Path();
        const std::filesystem::path data = real / (c.linked ? "inv.dat" : "Tapolog.Dat");
        std::filesystem::create_directories(real);
        WriteFileBytes(data, two);
        // A relative link target is resolved from the directory holding the link, so this reaches
        // dir/real/inv.dat.
        if (c.linked) std::filesystem::create_symlink("real/inv.dat", dir.Path() / "Tapolog.Dat");
        // A hard link gives both names the same inode, which is what makes the backup the data
        // file itself; a copy with equal bytes would not. Otherwise the backup is the first record
        // only, told as 1 item.
        if (c.sameBak)
            std::filesystem::create_hard_link(data, real / "Tapolog.Bak");
        else
            WriteFileBytes(real / "Tapolog.Bak", two.substr(0, RecordSize));
        // Everything from the second record on: 680 - 340 leaves the 340 bytes named in the
        // expected line.
        if (c.temp) WriteFileBytes(real / "Temp.Dat", two.substr(RecordSize));
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(directory, 0);
        // The same Temp.Dat is told differently depending on this lock: while the directory is
        // held, it may belong to a deletion still at work.
        if (c.held) {
            ASSERT_EQ(::flock(directory, LOCK_EX | LOCK_NB), 0);
        }

        const ProgramOutcome text = RunTapologIn(dir.Path(), "info", "", "", "TZ=UTC");
        EXPECT_EQ(text.status, 0) << text.err;
        std::string backupLine = c.backupLine, tempLine = c.tempLine;
        backupLine.replace(0, 3, (real / "Tapolog.Bak").string());
        if (const auto at = backupLine.find("TIME"); at != std::string::npos)
            backupLine.replace(at, 4, MadeAt(real / "Tapolog.Bak"));
        // The name Temp.Dat and four spaces take 12 characters, so the placeholder TEMP starts at
        // 12 and is 4 long.
        if (!tempLine.empty()) tempLine.replace(12, 4, (real / "Temp.Dat").string());
        const std::string tail = "Backup      " + backupLine + "\n" + tempLine;
        // Must stop the test here: with a shorter output the unsigned subtraction below would wrap
        // round and substr would throw.
        ASSERT_GE(text.out.size(), tail.size());
        // Only the end of the output is compared, so the backup and Temp.Dat lines must be the
        // last ones and a row without Temp.Dat must have nothing after its backup line.
        EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail) << text.out;
        if (c.linked) {
            EXPECT_NE(text.out.find("(a link to " + data.string() + ")"), std::string::npos)
                << text.out;
        }

        const ProgramOutcome json =
            RunTapologIn(dir.Path(), "info --format json", "", "", "TZ=UTC");
        EXPECT_EQ(json.status, 0) << json.err;
        const nlohmann::json document = nlohmann::json::parse(json.out);
        EXPECT_EQ(document["backup"]["path"], (real / "Tapolog.Bak").string());
        // JSON gives the time in every row, also where the backup is the data file itself and the
        // text line tells no time.
        EXPECT_EQ(document["backup"]["made"], MadeAt(real / "Tapolog.Bak", true));
        EXPECT_EQ(document["backup"]["data_file_itself"], c.sameBak);
        // As a second name of the data file the backup holds its two records; as a file of its own
        // it has one.
        EXPECT_EQ(document["backup"]["items"], c.sameBak ? 2 : 1);
        if (c.temp) {
            EXPECT_EQ(document["temp_file"]["path"], (real / "Temp.Dat").string());
            EXPECT_EQ(document["temp_file"]["bytes"], RecordSize);
        } else {
            EXPECT_TRUE(document["temp_file"].is_null());
        }
        ::close(directory);
    }
}

// A file layer that keeps every call that could change a file or take a lock, and fails
// the look at one name.
struct WatchedFiles : FileSystem {
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        // O_RDONLY has no bit of its own, so a plain read passes this test unrecorded. O_CREAT and
        // O_TRUNC are tested as well, since either can change the disk whatever the access mode.
        if (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC))
            changes.push_back(std::string("open for writing ") + name);
        // Each call is passed on after being noted, so the code under test meets a file system
        // that behaves as usual.
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        changes.push_back("pwrite");
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int LinkAt(int directory, const char* existing, const char* name) override {
        changes.push_back(std::string("link ") + name);
        return FileSystem::LinkAt(directory, existing, name);
    }
    int RenameAt(int directory, const char* from, const char* to) override {
        changes.push_back(std::string("rename ") + from);
        return FileSystem::RenameAt(directory, from, to);
    }
    int UnlinkAt(int directory, const char* name) override {
        changes.push_back(std::string("unlink ") + name);
        return FileSystem::UnlinkAt(directory, name);
    }
    int Flock(int fd, int operation) override {
        changes.push_back("flock");
        return FileSystem::Flock(fd, operation);
    }
    int StatAt(int directory, const char* name, struct stat* info) override {
        // The text must match exactly the name handed to StatAt, with no directory part. While
        // failing is empty no real file name matches, and the look goes through.
        if (failing == name) {
            // Fails as the system call does, with -1 and errno set, so the caller's own error
            // handling is what gets tested.
            errno = EACCES;
            return -1;
        }
        return FileSystem::StatAt(directory, name, info);
    }
    std::vector<std::string> changes;
    std::string failing;
};

// Info answers while a Tapolog runs because it only looks, down to the system calls; what
// it cannot look at is a failure naming the file, not a "none".
TEST(InfoCommand, OnlyLooksAndSaysWhatItCannotExamine) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    WriteFileBytes(dir.Path() / "real/inv.dat", RecordBytes({TitledRecord("Mars")}));
    // The data file is reached through a link, so the backup and Temp.Dat must be looked for in
    // real, and that detour is watched for changes too.
    std::filesystem::create_symlink("real/inv.dat", dir.Path() / "Tapolog.Dat");
    WriteFileBytes(dir.Path() / "real/Tapolog.Bak", "");
    WriteFileBytes(dir.Path() / "real/Temp.Dat", "");
    const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    for (const bool json : {false, true}) {
        WatchedFiles files;
        // Finding Temp.Dat in the answer shows that info got as far as that file, so an empty list
        // of changes does not come from giving up early. The JSON key is temp_file, so there the
        // match can only come from the path.
        EXPECT_NE(InventoryInfo(files, directory, json).find("Temp.Dat"), std::string::npos);
        EXPECT_EQ(files.changes, std::vector<std::string>{});
    }
    for (const char* name : {"Tapolog.Dat", "Tapolog.Bak", "Temp.Dat"}) {
        SCOPED_TRACE(name);
        WatchedFiles files;
        files.failing = name;
        try {
            InventoryInfo(files, directory, false);
            // Reached only when nothing was thrown, which would mean that a file that could not be
            // examined was passed over in silence.
            ADD_FAILURE() << "no failure";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation, "examine");
            // The name is searched for within the error's file, so a path in front of it is
            // accepted.
            EXPECT_NE(error.file.find(name), std::string::npos) << error.file;
            EXPECT_EQ(error.error, EACCES);
        }
    }
    ::close(directory);
}

} // namespace
