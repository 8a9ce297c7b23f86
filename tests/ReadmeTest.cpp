// The README shows every command of the shell in use, those added later included.

#include "cli/Command.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <regex>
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

} // namespace
