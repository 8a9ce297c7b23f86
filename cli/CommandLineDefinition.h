#pragma once
// The command line as the parser reads it, made once from the tables: the program's own
// options, one subcommand a row of ShellCommands with its command's options, and the values
// of the options that allow only a few. The parser, the usage errors and the generated
// completion all read this one definition.

#include "cli/Command.h"
#include "cli/OptionChoices.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CommandLineDefinition {
    CLI::App app;
    std::string directory; // -C DIR, once parsed
    bool quiet = false;    // -q, --quiet given before or after the command
    // Each subcommand with its command, in the order of ShellCommands.
    std::vector<std::pair<CLI::App*, std::unique_ptr<ShellCommand>>> commands;
    OptionChoices choices; // of every command
};

std::unique_ptr<CommandLineDefinition> DefineCommandLine();
