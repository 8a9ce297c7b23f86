// The files a command reads and writes, through the file layer: each call failed in turn.

#include "cli/ShellFiles.h"
#include "platform/Errors.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// A file layer that fails one kind of call, the nth time it is made, with EIO.
class FailNth : public FileSystem {
  public:
    FailNth(std::string call, int nth) : call(std::move(call)), left(nth) {}
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        if (Fails("open")) return -1;
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, size_t count) override {
        if (Fails("read")) return -1;
        return FileSystem::Read(fd, buffer, count);
    }
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        if (Fails("write")) return -1;
        return FileSystem::PWrite(fd, buffer, count, offset);
    }

  private:
    bool Fails(const char* what) {
        if (call != what || --left != 0) return false;
        errno = EIO;
        return true;
    }
    std::string call;
    int left;
};

TEST(ReadInput, AFailedOpenOrReadNamesTheFileAndTheCall) {
    TempDir dir;
    const std::string file = (dir.Path() / "in.csv").string();
    WriteFileBytes(file, std::string(200000, 'x'));
    for (const char* call : {"open", "read"}) {
        // The read fails past its first block, once some of the file is in.
        FailNth files(call, std::string(call) == "read" ? 2 : 1);
        try {
            ReadInput(files, file);
            ADD_FAILURE() << call << " did not fail";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation, call);
            EXPECT_EQ(error.error, EIO);
            EXPECT_NE(std::string(error.what()).find("in.csv"), std::string::npos) << error.what();
        }
    }
    FailNth none("", 1);
    EXPECT_EQ(ReadInput(none, file).size(), 200000u);
}

// Output made in pieces reaches the file only at Finish: a write that fails after some of
// it went out leaves the old file, and nothing beside it.
TEST(OutputFile, AFailedWriteAfterTheFirstPieceLeavesTheOldFile) {
    const std::string piece(100000, 'n');
    for (const int failing : {1, 2, 3, 0}) {
        SCOPED_TRACE(failing);
        TempDir dir;
        const std::string file = (dir.Path() / "out.csv").string();
        WriteFileBytes(file, "old\n");
        FailNth files(failing == 0 ? "" : "write", failing);
        bool failed = false;
        try {
            OutputFile output(files, file);
            for (int i = 0; i < 3; ++i) {
                output.text += piece;
                output.Spill();
                EXPECT_EQ(ReadFileBytes(file), "old\n") << "replaced before Finish";
            }
            output.Finish();
        } catch (const FileError& error) {
            failed = true;
            EXPECT_EQ(error.operation, "write");
        }
        EXPECT_EQ(failed, failing != 0);
        EXPECT_EQ(ReadFileBytes(file), failed ? "old\n" : piece + piece + piece);
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::set<std::string>{"out.csv"});
    }
}

} // namespace
