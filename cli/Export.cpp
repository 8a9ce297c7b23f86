#include "cli/Export.h"

#include "cli/Command.h"
#include "cli/PageShelf.h"
#include "cli/ShellFiles.h"
#include "cli/TapeShelf.h"
#include "store/UniqueFd.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace {

// What the entry at the path is, where its links lead (stat(2) through the file layer).
bool Examined(FileSystem& files, const std::string& path, struct stat& info) {
    UniqueFd fd(files, files.OpenAt(AT_FDCWD, path.c_str(), O_PATH | O_CLOEXEC, 0));
    return fd.IsOpen() && files.FStat(fd.Get(), &info) == 0;
}

// Output that is made and dropped: a pass that only looks for the problems.
class Dropped final : public TextSink {
  public:
    void Spill() override { text.clear(); }
};

// The file is named as the data file is in any case (TAPOLOG.DAT) and is in the working
// directory, where start-up would take it for the inventory.
bool NamesADataFileHere(FileSystem& files, const std::string& file) {
    const std::filesystem::path path = file;
    if (strcasecmp(path.filename().c_str(), DefaultDataFileName) != 0) return false;
    struct stat here, there;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return Examined(files, ".", here) && Examined(files, folder.string(), there) &&
           here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

} // namespace

bool NamedWith(const std::string& file, const char* extension) {
    const std::size_t length = std::strlen(extension);
    return file.size() > length && strcasecmp(file.c_str() + file.size() - length, extension) == 0;
}

ExportedItems ExportInventory(FileSystem& files, int directory, const ExportRequest& request) {
    const std::string& file = request.file;
    const bool standard = IsStandardStream(file);
    InventoryFile inventory(files, directory);
    if (!standard && NamesADataFileHere(files, file))
        throw CommandFailure(file + " is the data file's name here; export to another file");
    if (inventory.OpenShared()) {
        // Writing the text over the data file would leave no inventory to import it into.
        struct stat data, target;
        if (!standard && files.FStat(inventory.Descriptor(), &data) == 0 &&
            Examined(files, file, target) && data.st_dev == target.st_dev &&
            data.st_ino == target.st_ino)
            throw CommandFailure(file + " is the inventory itself; export to another file");
    }
    const FileRecords records(inventory);
    const TextEncoder encoder(request.encoding, request.transliterate);
    ItemsToWrite items{records, "", DateTime{}};
    items.dialect = request.dialect;
    items.encoder = &encoder;
    items.bareXml = standard || NamedWith(file, ".xml");
    CataloguePage page = request.page;
    if (request.format == Format::Html) {
        // The page shows the tapes as the tape commands do: the tape file's lengths, its
        // blank tapes and what it holds of each.
        const TapeFile tapes = LoadTapeFile(files, inventory.RealDirectory(),
                                            TapeFileShown(inventory, request.shownDirectory));
        AddTapeFileToPage(tapes, Today(), page);
    }
    items.page = &page;
    const FormatRow& row = FormatOf(request.format);
    ExportedItems exported;
    // Nothing is exported when a character cannot be written in the encoding chosen: a
    // first pass finds every such one before the output is begun.
    if (!request.encoding.empty()) {
        Dropped dropped;
        exported.written = row.write(items, dropped);
    }
    if (exported.written.problemCount == 0) {
        OutputFile out(files, file);
        exported.written = row.write(items, out);
        if (exported.written.problemCount == 0) out.Finish();
    }
    exported.count = records.Count();
    exported.dataFile = inventory.DataFileName;
    inventory.Close();
    return exported;
}
