// tapolog export [--format FORMAT] [FILE]: every item, in record order, to a file or to
// standard output.

#include "cli/Command.h"
#include "cli/LockedDirectory.h"
#include "cli/ShellFiles.h"
#include "exchange/Formats.h"
#include "store/InventoryFile.h"

#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace {

std::vector<InventoryRecord> ReadEveryRecord(InventoryFile& inventory) {
    std::vector<InventoryRecord> records(static_cast<std::size_t>(inventory.ItemCount));
    if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
    return records;
}

// The file is named as the data file is in any case (TAPOLOG.DAT) and is in the working
// directory, where start-up would take it for the inventory.
bool NamesADataFileHere(const std::string& file) {
    const std::filesystem::path path = file;
    if (strcasecmp(path.filename().c_str(), DefaultDataFileName) != 0) return false;
    struct stat here, there;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return ::stat(".", &here) == 0 && ::stat(folder.c_str(), &there) == 0 &&
           here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

class ExportCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("--format", format, FormatChoices(ExportUse, Format::Csv))
            ->check(CLI::IsMember(FormatNames(ExportUse)))
            ->option_text("FORMAT");
        command.add_option("FILE", file, "the file to write; - is standard output")
            ->option_text(" ");
    }

    int Run() override {
        std::vector<InventoryRecord> records;
        {
            LockedDirectory directory;
            InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
            if (!IsStandardStream(file) && NamesADataFileHere(file))
                throw CommandFailure(file +
                                     " is the data file's name here; export to another file");
            if (inventory.OpenForReading()) {
                records = ReadEveryRecord(inventory);
                // Writing the text over the data file would leave no inventory to import it
                // into.
                struct stat data, target;
                if (!IsStandardStream(file) && ::fstat(inventory.Descriptor(), &data) == 0 &&
                    ::stat(file.c_str(), &target) == 0 && data.st_dev == target.st_dev &&
                    data.st_ino == target.st_ino)
                    throw CommandFailure(file + " is the inventory itself; export to another file");
            }
            inventory.Close();
        }
        WriteOutput(file, FormatOf(*FormatNamed(format)).write({records, "", DateTime{}}));
        return 0;
    }

  private:
    std::string format = "csv", file;
};

} // namespace

std::unique_ptr<ShellCommand> MakeExportCommand() {
    return std::make_unique<ExportCommand>();
}
