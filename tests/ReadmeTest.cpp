// The README shows every command of the shell in use, those added later included.

#include "cli/Command.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(Readme, ShowsEveryCommandInUse) {
    const std::string readme = ReadFileBytes(TAPOLOG_SOURCE_DIR "/README.md");
    for (const CommandEntry& entry : ShellCommands()) {
        // "tapolog tapes --room 90", "tapolog -C ~/tapes list", "`tapolog info`"
        const std::regex use(std::string(R"(tapolog (-C \S+ )?)") + entry.name + R"(\b)");
        EXPECT_TRUE(std::regex_search(readme, use)) << entry.name;
    }
}

// Every command line the README shows is one the program takes: run in an empty directory
// (home there too), it may find no file, but is never a usage error.
TEST(Readme, EveryCommandLineShownIsTaken) {
    std::istringstream readme(ReadFileBytes(TAPOLOG_SOURCE_DIR "/README.md"));
    TempDir dir;
    int shown = 0;
    for (std::string line; std::getline(readme, line);) {
        if (!line.starts_with("    tapolog ")) continue;
        ++shown;
        // Without the comment, which would hide the test's own redirections.
        const std::string arguments = line.substr(12, line.find("  #") - 12);
        const ProgramOutcome outcome =
            RunTapologIn(dir.Path(), arguments, "", "", "HOME='" + dir.Path().string() + "';");
        EXPECT_NE(outcome.status, 2) << line << "\n" << outcome.err;
    }
    EXPECT_GT(shown, 10);
}

} // namespace
