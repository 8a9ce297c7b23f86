#pragma once
// The command line: the full-screen program without a subcommand, or one of the shell's
// subcommands (export, import, list, print); -C DIR works in DIR for every form.

#include <optional>

// Parses the arguments and runs a subcommand, giving its exit status: 0 done, 1 failed
// (one line on standard error), 2 a usage error naming the argument at fault. Nullopt
// when the full-screen program is to run, in the working directory it has changed to.
std::optional<int> RunCommandLine(int argc, char** argv);
