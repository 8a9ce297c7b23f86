// A file replaced whole through the file layer: every call it makes failed in turn.

#include "platform/Errors.h"
#include "store/ReplacementFile.h"
#include "tests/support/Files.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file layer that fails one kind of call, once, with EIO.
class FailOne : public FileSystem {
  public:
    explicit FailOne(std::string call) : call(std::move(call)) {}
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (Fails("write")) return -1;
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FChmod(int fd, mode_t mode) override {
        if (Fails("set permissions")) return -1;
        return FileSystem::FChmod(fd, mode);
    }
    int FSync(int fd) override {
        struct stat info;
        FileSystem::FStat(fd, &info);
        if (Fails(S_ISDIR(info.st_mode) ? "flush directory" : "flush")) return -1;
        return FileSystem::FSync(fd);
    }
    int StartFlush(int fd, off_t offset, off_t count) override {
        if (Fails("start flush")) return -1;
        return FileSystem::StartFlush(fd, offset, count);
    }
    int Close(int fd) override {
        struct stat info;
        const bool file = FileSystem::FStat(fd, &info) == 0 && S_ISREG(info.st_mode);
        const int result = FileSystem::Close(fd);
        if (file && Fails("close")) return -1;
        return result;
    }
    int RenameAt(int directory, const char* from, const char* to) override {
        if (Fails("rename")) return -1;
        return FileSystem::RenameAt(directory, from, to);
    }
    int StatAt(int directory, const char* name, struct stat* info) override {
        if (Fails("examine")) return -1;
        return FileSystem::StatAt(directory, name, info);
    }
    ssize_t ReadLinkAt(int directory, const char* name, char* buffer, size_t size) override {
        if (Fails("read link")) return -1;
        return FileSystem::ReadLinkAt(directory, name, buffer, size);
    }

  private:
    bool Fails(const char* what) {
        if (done || call != what) return false;
        done = true;
        errno = EIO;
        return true;
    }
    std::string call;
    bool done = false;
};

TEST(ReplaceFileWith, EachFailingCallLeavesTheOldFileOrTheWholeNewOne) {
    struct Case {
        const char* call;
        bool replaced;         // the new bytes have the name afterwards
        const char* operation; // of the FileError thrown; empty: none
        bool linked = false;   // the file is reached through a symbolic link
    };
    const Case cases[] = {
        {"examine", false, "examine"},
        {"examine", false, "examine", true},
        {"read link", false, "examine", true},
        {"write", false, "write"},
        {"set permissions", false, "write"},
        // Sending the bytes on their way early is a hint: the flush at the end sends them all.
        {"start flush", true, ""},
        {"flush", false, "flush"},
        // Flushed, the new file is safe: its close is a warning.
        {"close", true, ""},
        {"rename", false, "rename"},
        {"rename", false, "rename", true},
        // Renamed, the new file has the name, but its name may not be on the disk.
        {"flush directory", true, "flush"},
        {"flush directory", true, "flush", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.linked ? " through a link" : ""));
        TempDir dir;
        const auto file = dir.Path() / "tapes.csv";
        const auto real = c.linked ? dir.Path() / "real.csv" : file;
        WriteFileBytes(real, "old\n");
        if (c.linked) std::filesystem::create_symlink("real.csv", file);
        ::chmod(real.c_str(), 0640);
        FailOne files(c.call);
        std::vector<std::string> warnings;
        std::string operation;
        try {
            warnings = ReplaceFileWith(files, file.string(), "new text\n");
        } catch (const FileError& error) {
            operation = error.operation;
            EXPECT_EQ(error.error, EIO);
        }
        EXPECT_EQ(operation, c.operation);
        EXPECT_EQ(ReadFileBytes(file), c.replaced ? "new text\n" : "old\n");
        const std::set<std::string> names = c.linked
                                                ? std::set<std::string>{"tapes.csv", "real.csv"}
                                                : std::set<std::string>{"tapes.csv"};
        EXPECT_EQ(DirectoryEntries(dir.Path()), names);
        EXPECT_EQ(std::filesystem::is_symlink(file), c.linked);
        struct stat info;
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(warnings.size(), std::string(c.call) == "close" ? 1u : 0u);
    }
}

} // namespace
