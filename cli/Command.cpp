#include "cli/Command.h"

#include "cli/Wording.h"

void ShellCommand::AddReportFormat(CLI::App& command, std::string& format,
                                   std::vector<std::string> names) {
    std::vector<std::string> told = names;
    if (!told.empty()) told.front() += " (the default)";
    choices.Allow(command.add_option("--format", format, JoinedWith(told, "or")), std::move(names))
        ->option_text("FORMAT");
}
