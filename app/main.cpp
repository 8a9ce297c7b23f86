// Tapolog: a full-screen inventory of a home video-tape collection.

#include "app/Tapolog.h"
#include "platform/SafeText.h"
#include "platform/terminal/TerminalMachine.h"
#include "platform/Errors.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* Usage = "usage: tapolog [--help | --version]";

// The help file is looked for here, then beside the executable, then where it is installed.
std::vector<std::filesystem::path> HelpSearchPath() {
    std::vector<std::filesystem::path> path{"."};
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        path.push_back(executable.parent_path());
        // An installation moved to another prefix keeps its data beside its bin folder.
        path.push_back(executable.parent_path().parent_path() / "share" / "tapolog");
    }
    path.emplace_back(TAPOLOG_DATA_DIR);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argc == 2 && (argument == "--help" || argument == "-h")) {
            std::printf("%s\nTapolog keeps the inventory of a home video-tape collection in "
                        "Tapolog.Dat in the current directory.\nRun it without arguments in a "
                        "terminal of at least 80 x 25; press F1 on any screen for help.\n",
                        Usage);
            return 0;
        }
        if (argc == 2 && argument == "--version") {
            std::printf("Tapolog %s\n", TAPOLOG_VERSION_TEXT);
            return 0;
        }
        PrintErrorLine(std::string("unexpected argument '") + argv[1] + "'; " + Usage);
        return 2;
    }

    std::unique_ptr<TerminalMachine> machine;
    try {
        machine = std::make_unique<TerminalMachine>();
    } catch (const std::exception& error) {
        PrintErrorLine(error.what());
        return 1;
    }
    // Every way out restores the terminal before one line on standard error.
    return RunReportingFailures(
        [&] {
            Tapolog tapolog(*machine, ".", HelpSearchPath());
            RunTapolog(tapolog);
        },
        [&] { machine->Restore(); });
}
