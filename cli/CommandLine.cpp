#include "cli/CommandLine.h"

#include "cli/Command.h"
#include "cli/CommandLineDefinition.h"
#include "cli/UsageErrors.h"
#include "platform/Errors.h"
#include "platform/SafeText.h"
#include "platform/Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Writes the text to standard output; false (with the reason on standard error) when it
// cannot be written whole.
bool WriteStandardOutput(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    PrintErrorLine(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}

// A usage error: its line on standard error, with the help of the command it is in, and
// exit status 2.
int UsageFailure(const std::string& message, const CLI::App& command) {
    PrintErrorLine(message + "; see '" + HelpHint(command) + "'");
    return 2;
}

// What every command's --help ends with: the options of the whole command line that it
// takes too (those of the top, but help and version), an example of its use, and the
// command's own closing words or a pointer to the manual.
std::string CommandFooter(const CLI::App& top, const CLI::App& command, const CommandEntry& entry,
                          const std::string& own) {
    std::string text = "Global options (before or after the command):\n";
    for (const CLI::Option* option : top.get_options()) {
        // One the command has of its own (--quiet) is among its options already.
        if (option == top.get_help_ptr() || option == top.get_version_ptr() ||
            !option->nonpositional() || command.get_option_no_throw(option->get_name()))
            continue;
        std::string names = "  " + option->get_name(false, true);
        if (!option->get_type_name().empty()) names += " " + option->get_type_name();
        names.resize(std::max<std::size_t>(names.size() + 1, 24), ' ');
        text += names + option->get_description() + "\n";
    }
    if (entry.example) text += std::string("\nExample:\n  ") + entry.example + "\n";
    return text + "\n" + (own.empty() ? "See tapolog(1)." : own);
}

} // namespace

std::unique_ptr<CommandLineDefinition> DefineCommandLine() {
    auto line = std::make_unique<CommandLineDefinition>();
    CLI::App& app = line->app;
    app.name("tapolog");
    app.description("Tapolog keeps the inventory of a home video-tape collection in Tapolog.Dat.\n"
                    "Without a command it runs full-screen in a terminal of at least 80 x 24;\n"
                    "press F1 on any screen for help.");
    app.get_formatter()->column_width(24);
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("-V,--version", TapologNameAndVersion, "show the version and exit");
    app.add_option("-C,--directory", line->directory,
                   "work in DIR instead of the current directory")
        ->type_name("DIR");
    app.add_flag("-q,--quiet", line->quiet, "no summary line after a command's work");
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.footer("Example:\n  tapolog -C ~/tapes list --sort starring --format table\n\n"
               "Each command has its own --help. See tapolog(1).");

    for (const CommandEntry& entry : ShellCommands()) {
        CLI::App* subcommand = app.add_subcommand(entry.name, entry.summary);
        // A command starts with the program's footer; it has its own example instead, and
        // its own closing words if Define gives it any.
        subcommand->footer(std::string());
        std::unique_ptr<ShellCommand> command = entry.make();
        command->Define(*subcommand);
        subcommand->footer(CommandFooter(app, *subcommand, entry, subcommand->get_footer()));
        line->choices.Merge(command->choices);
        line->commands.emplace_back(subcommand, std::move(command));
    }
    return line;
}

std::optional<int> RunCommandLine(int argc, char** argv) {
    // Without arguments there is nothing to parse: the full-screen program starts at once,
    // without building the command line's definitions.
    if (argc <= 1) return std::nullopt;
    const std::unique_ptr<CommandLineDefinition> line = DefineCommandLine();
    CLI::App& app = line->app;
    const std::string& directory = line->directory;
    const auto& commands = line->commands;

    CheckedArguments checked;
    try {
        checked =
            CheckArguments(app, std::vector<std::string>(argv + 1, argv + argc), line->choices);
    } catch (const UsageFault& fault) {
        return UsageFailure(fault.message, *fault.command);
    }
    std::vector<char*> words{argv[0]};
    for (std::string& word : checked.arguments) words.push_back(word.data());
    try {
        try {
            app.parse(static_cast<int>(words.size()), words.data());
        } catch (const CLI::Success&) {
            // Help or version asked for, but an argument beside it is still a usage error.
            const std::vector<std::string> extra = app.remaining(true);
            if (!extra.empty()) throw UsageError("unexpected argument '" + extra.front() + "'");
            throw;
        }
    } catch (const CLI::CallForVersion&) {
        return WriteStandardOutput(std::string(TapologNameAndVersion) + "\n") ? 0 : 1;
    } catch (const CLI::CallForHelp&) {
        return WriteStandardOutput(app.help()) ? 0 : 1;
    } catch (const CLI::CallForAllHelp&) {
        return WriteStandardOutput(app.help("", CLI::AppFormatMode::All)) ? 0 : 1;
    } catch (const UsageError& error) {
        return UsageFailure(error.what(), *checked.command);
    } catch (const CLI::ParseError& error) {
        return UsageFailure(UsageMessage(error, *checked.command), *checked.command);
    }

    // As if started in the directory: its data file, and the files named, are taken there.
    const auto changeDirectory = [&] {
        if (directory.empty() || ::chdir(directory.c_str()) == 0) return true;
        PrintErrorLine("cannot change to the directory " + directory + ": " + std::strerror(errno));
        return false;
    };
    ShellCommand* chosen = nullptr;
    const CLI::App* chosenApp = &app;
    for (const auto& [subcommand, command] : commands)
        if (*subcommand) {
            chosen = command.get();
            chosenApp = subcommand;
        }
    if (!chosen) return changeDirectory() ? std::nullopt : std::optional<int>(1);
    try {
        chosen->Check();
    } catch (const UsageError& error) {
        return UsageFailure(error.what(), *chosenApp);
    }
    if (!changeDirectory()) return 1;
    chosen->underDirectory = directory;
    chosen->quiet = chosen->quiet || line->quiet;
    // Past a file size limit (ulimit -f) a write fails with EFBIG, which is told in one line,
    // instead of the signal's ending the command with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    int result = 0;
    const int status = RunReportingFailures(
        [&] {
            try {
                result = chosen->Run();
            } catch (const FileError& error) {
                // A file is named as it was tried from where the user stands: under -C DIR
                // a.csv is DIR/a.csv.
                if (directory.empty() || error.file.starts_with("the ")) throw;
                throw FileError(AsTried(directory, error.file), error.operation, error.error);
            }
        },
        [] {});
    return status == 0 ? result : status;
}
