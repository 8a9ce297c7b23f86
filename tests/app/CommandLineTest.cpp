/*
 * Runs the built program as a child process through the shell and judges it by its exit status,
 * its two output streams and the files it leaves. RunProgram gives each run a new directory to
 * work in and returns what came out as an Outcome. The last test builds its own command, because
 * it has to look into the directory after the program has ended.
 */
#include "tests/support/TestRun.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the built program with the arguments, standard input from /dev/null.
Outcome RunProgram(const std::string& arguments) {
    TempDir dir;
    const std::string out = (dir.Path() / "out").string(), err = (dir.Path() / "err").string();
    // The arguments reach the shell unquoted, so "--help extra" becomes two arguments, and a
    // caller must quote whatever the shell would change.
    const std::string command = "cd '" + dir.Path().string() + "' && '" TAPOLOG_EXECUTABLE "' " +
                                arguments + " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which no exit status from 0 to 255 can equal.
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out),
                   ReadFileBytes(err)};
}

TEST(CommandLine, HelpAndVersionPrintOneShortTextEach) {
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tapolog"), std::string::npos);
    EXPECT_TRUE(help.err.empty());

    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Tapolog v2.3b\n");
}

TEST(CommandLine, AnyOtherArgumentIsAOneLineUsageError) {
    for (const char* arguments : {"--bogus", "Tapolog.Dat", "--help extra", "-v"}) {
        const Outcome outcome = RunProgram(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_TRUE(outcome.out.empty()) << arguments;
        // Counting newlines pins the message to one line that is properly ended.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(outcome.err.find("usage: tapolog"), std::string::npos) << arguments;
    }
}

TEST(CommandLine, ControlBytesInAnArgumentAreShownEscaped) {
    // A title-setting sequence: the terminal showing the message must not act on it.
    const Outcome outcome = RunProgram("\"$(printf '\\033]0;x\\007\\233')\"");
    EXPECT_EQ(outcome.status, 2);
    // ESC is expected as \e, the other two as \x and two lower-case hex digits.
    EXPECT_NE(outcome.err.find("'\\e]0;x\\x07\\x9b'"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(outcome.err.find('\x07'), std::string::npos);
}

TEST(CommandLine, WithoutATerminalItSaysSoAndTouchesNothing) {
    TempDir dir;
    const std::string command = "cd '" + dir.Path().string() +
                                "' && '" TAPOLOG_EXECUTABLE "' </dev/null >/dev/null 2>'" +
                                (dir.Path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFileBytes(dir.Path() / "err").find("tapolog: "), std::string::npos);
    // The data file must not be there: the refusal has to come before a first start would create
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

} // namespace
