// Tapolog: a full-screen inventory of a home video-tape collection.

#include "app/Tapolog.h"
#include "catalogue/ListOrder.h"
#include "cli/CommandLine.h"
#include "platform/SafeText.h"
#include "platform/terminal/TerminalMachine.h"
#include "platform/Errors.h"
#include "platform/Version.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The help file is looked for here, then beside the executable, then where it is installed.
std::vector<std::filesystem::path> HelpSearchPath() {
    std::vector<std::filesystem::path> path{"."};
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        path.push_back(executable.parent_path());
        // An installation moved to another prefix keeps its data beside its bin folder.
        path.push_back((executable.parent_path() / TapologDataDirFromBin).lexically_normal());
    }
    path.emplace_back(TapologDataDir);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // A subcommand runs and ends here; without one the full-screen program runs.
    if (const std::optional<int> status = RunCommandLine(argc, argv)) return *status;

    // A misspelt order refuses the run rather than show lists in an order not asked for.
    const char* orderSetting = std::getenv(ListOrderVariable);
    const std::optional<ListOrder> order = ListOrderOfSetting(orderSetting);
    if (!order) {
        PrintErrorLine(UnknownListOrder(orderSetting));
        return 1;
    }

    std::unique_ptr<TerminalMachine> machine;
    try {
        machine = std::make_unique<TerminalMachine>();
    } catch (const std::exception& error) {
        PrintErrorLine(error.what());
        return 1;
    }
    // Every way out restores the terminal before one line on standard error, and the
    // warnings of a run that ended well come after it.
    std::vector<std::string> warnings;
    const int status = RunReportingFailures(
        [&] {
            Tapolog tapolog(*machine, ".", HelpSearchPath());
            tapolog.list.Order = *order;
            RunTapolog(tapolog);
            warnings = tapolog.inventory.Warnings;
        },
        [&] { machine->Restore(); });
    PrintWarnings(warnings);
    return status;
}
