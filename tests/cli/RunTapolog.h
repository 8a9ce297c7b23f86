#pragma once
// Runs the built program as a shell user would, in a directory, and keeps what it said.

#include "tests/support/Files.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

struct ProgramOutcome {
    int status;
    std::string out;
    std::string err;
};

// The program with the arguments (shell words) in dir; standard input from the file
// named by input (relative to dir), /dev/null when empty; standard output to the file
// named by output when given; environment settings (NAME=value words) before it. Output
// is kept beside dir.
inline ProgramOutcome RunTapologIn(const std::filesystem::path& dir, const std::string& arguments,
                                   const std::string& input = "", std::string output = "",
                                   const std::string& environment = "") {
    TempDir outputs;
    const std::string out = (outputs.Path() / "out").string(),
                      err = (outputs.Path() / "err").string();
    if (output.empty()) output = out;
    const std::string command = "cd '" + dir.string() + "' && " + environment +
                                " '" TAPOLOG_EXECUTABLE "' " + arguments + " <" +
                                (input.empty() ? "/dev/null" : "'" + input + "'") + " >'" + output +
                                "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return ProgramOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out),
                          ReadFileBytes(err)};
}

inline int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
