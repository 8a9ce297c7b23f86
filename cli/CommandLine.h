#pragma once
// cli/ owns the shell's face of Tapolog: the command line (this header) and the commands,
// each a file of its own (ExportCommand.cpp, ImportCommand.cpp, ListCommand.cpp,
// PrintCommand.cpp) listed once in ShellCommands (Command.h), with what they share: the
// selection options (Selection.h), the files beside the inventory (ShellFiles.h), the
// directory's lock (LockedDirectory.h) and the import's all-or-none append (Import.h). It
// stands on exchange/ for items as text, catalogue/ for lists, store/ and the printer,
// never on a screen.
//
// The command line: the full-screen program without a subcommand, or one of the shell's
// subcommands (export, import, list, print); -C DIR works in DIR for every form.

#include <optional>

// Parses the arguments and runs a subcommand, giving its exit status: 0 done, 1 failed
// (one line on standard error), 2 a usage error naming the argument at fault. Nullopt
// when the full-screen program is to run, in the working directory it has changed to.
std::optional<int> RunCommandLine(int argc, char** argv);
