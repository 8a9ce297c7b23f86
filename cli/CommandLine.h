#pragma once
// cli/ owns the shell's face of Tapolog: the command line (this header), the subcommands
// (Commands.h), items as CSV or JSON text (ItemText.h, Csv.h, FieldText.h), importing
// (Import.h) and case folding for searches (CaseFold.h). It stands on store/ and on the
// screens' pure tables and builders (the list builders, the item form's labels, the
// listing's bytes), never on a screen itself.
//
// The command line: the full-screen program without a subcommand, or one of the shell's
// subcommands (export, import, list, print); -C DIR works in DIR for every form.

#include <optional>

// Parses the arguments and runs a subcommand, giving its exit status: 0 done, 1 failed
// (one line on standard error), 2 a usage error naming the argument at fault. Nullopt
// when the full-screen program is to run, in the working directory it has changed to.
std::optional<int> RunCommandLine(int argc, char** argv);
