#pragma once
// Usage errors in Tapolog's own words, for every command and option the command line
// defines, those added later included: the arguments are read against the definition
// before the parser sees them (an unknown command or option is named with the nearest
// known one, a unique prefix of a long option is written out whole, a missing or unwanted
// value and an argument too many are named), and whatever the parser still refuses is
// said again in the same words from the definition.

#include "cli/OptionChoices.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The arguments as the parser is to see them, and the command they name.
struct CheckedArguments {
    std::vector<std::string> arguments; // without the program's name
    CLI::App* command = nullptr;        // the subcommand named, or the top of the line
};

// A usage error found in the arguments, and the command whose help to point to.
struct UsageFault {
    std::string message;
    const CLI::App* command;
};

// Reads the arguments against the definition, the values an option allows as choices has
// them; throws UsageFault naming the argument at fault and what was expected.
CheckedArguments CheckArguments(CLI::App& top, const std::vector<std::string>& arguments,
                                const OptionChoices& choices);

// What the parser refused, in Tapolog's words, from the state the parse left the command in.
std::string UsageMessage(const CLI::ParseError& error, const CLI::App& command);

// The help that a usage error points to: "tapolog list --help".
std::string HelpHint(const CLI::App& command);
