#pragma once
// One command of the shell face: its options and arguments (and so its --help), and what
// it does once they are parsed. Each command is a file of its own (ExportCommand.cpp,
// ImportCommand.cpp, ...) and one row of ShellCommands, from which the command line is made.

#include "cli/OptionChoices.h"
#include "platform/Errors.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// An argument the command line cannot take: its line on standard error, exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command that cannot do its work: one line on standard error, exit status 1.
class CommandFailure : public Failure {
  public:
    using Failure::Failure;
};

class ShellCommand {
  public:
    virtual ~ShellCommand() = default;
    // Adds the command's options and arguments to its subcommand of the command line.
    virtual void Define(CLI::App& command) = 0;
    // What the parsed options say beyond what the parser checks; throws UsageError. Runs
    // before the working directory is changed.
    virtual void Check() {}
    // Does the command's work in the working directory: its exit status, 0 done or 1 (as
    // grep: failed, or nothing found). Throws CommandFailure or FileError when it fails.
    virtual int Run() = 0;

    // The -C DIR the command runs under, empty without one: files are named from where the
    // user stands.
    std::string underDirectory;

    // No summary line after the work: the command's own -q, --quiet, or the whole command
    // line's.
    bool quiet = false;

    // The values of its options that allow only a few, as Define gives them.
    OptionChoices choices;

  protected:
    // The --format of a command whose report is in one of these formats, the first the
    // default: "text (the default), csv or json" in its help.
    void AddReportFormat(CLI::App& command, std::string& format, std::vector<std::string> names);
    // The --format of a command whose report is text (the default) or JSON.
    void AddTextOrJsonFormat(CLI::App& command, std::string& format) {
        AddReportFormat(command, format, {"text", "json"});
    }
};

// A file as the user named it, from where they stand: under -C DIR, a.csv is DIR/a.csv.
inline std::string AsTried(const std::string& directory, const std::string& file) {
    if (directory.empty() || file.empty() || file.front() == '/') return file;
    return (std::filesystem::path(directory) / file).string();
}

struct CommandEntry {
    const char* name;
    const char* summary; // its line in tapolog --help
    std::unique_ptr<ShellCommand> (*make)();
    const char* example = nullptr; // a command line that uses it, for its --help
};

// Every command of the shell, in the order tapolog --help lists them.
std::span<const CommandEntry> ShellCommands();
