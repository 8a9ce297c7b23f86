/*
 * Adds a command's --format option; its help text is made before the names are moved into choices.
 */
#include "cli/Command.h"

#include "cli/Wording.h"

void ShellCommand::AddReportFormat(CLI::App& command, std::string& format,
                                   std::vector<std::string> names) {
    const std::string told = ChoicesWithDefault(names);
    choices.Allow(command.add_option("--format", format, told), std::move(names))
        ->option_text("FORMAT");
}
