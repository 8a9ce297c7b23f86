#include "state/Tapolog.h"

#include "platform/Errors.h"

Tapolog::Tapolog(Machine& machine, const std::filesystem::path& directory,
                 std::vector<std::filesystem::path> helpSearchPath, FileSystem& files)
    : Pc(machine), directoryPath(directory), directoryFd(OpenWorkingDirectory(directory, files)),
      directory(directoryFd.Get()), helpSearchPath(std::move(helpSearchPath)), files(files),
      lock(files), inventory(files, this->directory) {
    // Messages name the data file by its full path.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(directory, error);
    if (!error) inventory.ShownDirectory = full.lexically_normal().string();
    while (inventory.ShownDirectory.size() > 1 && inventory.ShownDirectory.back() == '/')
        inventory.ShownDirectory.pop_back();
}

Tapolog::~Tapolog() {
    // The quit command closes the file and reports a failure; here the run is already over,
    // often through an error or a signal of its own that nothing here may overwrite. A data
    // file this run made and left empty goes with it, as a quit would take it away.
    try {
        if (inventory.CreatedEmpty())
            inventory.CloseAndRemoveIfEmpty();
        else
            inventory.Close();
    } catch (const FileError&) {
    }
    lock.Release();
}
