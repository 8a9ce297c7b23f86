// tapolog info [--format FORMAT]: where the inventory is and what state it is in.

#include "cli/Command.h"
#include "cli/Info.h"
#include "cli/ShellFiles.h"
#include "store/DirectoryLock.h"

namespace {

class InfoCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override { AddTextOrJsonFormat(command, format); }

    // Only looks: takes no lock (so it answers while a Tapolog runs) and makes no file.
    int Run() override {
        FileSystem& files = SystemFileSystem();
        const UniqueFd directory = OpenWorkingDirectory(".", files);
        WriteOutput("", InventoryInfo(files, directory.Get(), format == "json"));
        return 0;
    }

  private:
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeInfoCommand() {
    return std::make_unique<InfoCommand>();
}
