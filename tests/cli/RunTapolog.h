#pragma once
// Runs the built program as a shell user would, in a directory, and keeps what it said.

#include "tests/support/Files.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

struct ProgramOutcome {
    int status;
    std::string out;
    std::string err;
};

// The program with the arguments (shell words) in dir; standard input from the file
// named by input (relative to dir), /dev/null when empty; standard output to the file
// named by output when given; shell words before it in environment (NAME=value settings,
// or commands that set a limit, each ended by a semicolon). Output is kept beside dir.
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

// The listing with every page header's date and time put as one placeholder: listings made
// at other moments (or on the test machine's clock and the shell's) then compare equal.
inline std::string WithoutStamps(std::string listing) {
    for (std::size_t at = 0; (at = listing.find("Date: ", at)) != std::string::npos; ++at) {
        const std::size_t end = listing.find(" hrs.", at);
        if (end == std::string::npos) break;
        listing.replace(at, end - at, "Date and time");
    }
    return listing;
}

// The last field of every row after the header of CSV text whose fields hold no commas.
inline std::vector<std::string> LastColumn(const std::string& csv) {
    std::vector<std::string> column;
    std::size_t start = csv.find("\r\n") + 2;
    for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string row = csv.substr(start, end - start);
        column.push_back(row.substr(row.rfind(',') + 1));
    }
    return column;
}
