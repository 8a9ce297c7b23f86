/*
 * Creates an empty file in a fresh directory for each case, registers it with
 * RememberNewEmptyFile, makes one change and then checks whether RemoveNewEmptyFile deleted the
 * name. The file must be registered before the change, as the removal has to notice what happened
 * since.
 */
#include "platform/NewEmptyFile.h"
#include "tests/support/Files.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What the fatal-signal handler does with the file a run made: only an untouched one goes.
TEST(NewEmptyFile, OnlyTheVeryFileStillEmptyIsRemoved) {
    enum Change { Nothing, Written, RenamedOver, SecondName, Forgotten };
    const struct {
        const char* name;
        Change change;
        bool removed;
    } cases[] = {
        {"still empty", Nothing, true},
        {"an item written", Written, false},
        {"another file renamed over it", RenamedOver, false},
        {"given a second name", SecondName, false},
        {"forgotten at its close", Forgotten, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const int directory = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        // O_EXCL makes the open fail if the name exists, so the file is certainly new.
        const int fd = ::openat(directory, "Tapolog.Dat", O_RDWR | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        RememberNewEmptyFile(directory, "Tapolog.Dat", fd);
        switch (c.change) {
        case Nothing:
            break;
        case Written:
            ASSERT_EQ(::write(fd, "x", 1), 1);
            break;
        case RenamedOver:
            // The replacement is empty too, so its size cannot tell it from the remembered file;
            // only its identity can.
            WriteFileBytes(dir.Path() / "Other.Dat", "");
            std::filesystem::rename(dir.Path() / "Other.Dat", dir.Path() / "Tapolog.Dat");
            break;
        case SecondName:
            // Same file, still empty: only its link count, now two, differs.
            std::filesystem::create_hard_link(dir.Path() / "Tapolog.Dat", dir.Path() / "Kept.Dat");
            break;
        case Forgotten:
            ForgetNewEmptyFile(fd);
            break;
        }
        RemoveNewEmptyFile();
        EXPECT_EQ(std::filesystem::exists(dir.Path() / "Tapolog.Dat"), !c.removed);
        ::close(fd);
        ::close(directory);
    }
}

} // namespace
