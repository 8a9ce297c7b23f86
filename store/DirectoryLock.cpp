/*
 * Claims a directory by holding an flock on a descriptor of its own, and opens the directory a run
 * works in. The lock lasts as long as that descriptor is open, so releasing it is simply closing
 * it.
 */
#include "store/DirectoryLock.h"

#include "platform/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* DirectoryName = "the working directory";

} // namespace

void DirectoryLock::Acquire(int directory, const char* inUse) {
    // An flock belongs to one opening of the directory: a lock still held through the old
    // descriptor would refuse the new one, even within this run.
    Release();
    fd = UniqueFd(files, files.OpenAt(directory, ".", O_RDONLY | O_DIRECTORY, 0));
    if (!fd.IsOpen()) throw FileError(DirectoryName, "read", errno);
    if (files.Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        // Closing the descriptor may change errno, so the reason is kept first.
        const int error = errno;
        Release();
        if (error == EWOULDBLOCK) throw DirectoryInUse(inUse);
        throw FileError(DirectoryName, "lock", error);
    }
}

void DirectoryLock::Release() {
    fd.Close();
}

bool DirectoryLock::HoldsDirectory(dev_t device, ino_t inode) const {
    struct stat info;
    // Inode numbers are unique only within one device, so both must match.
    return fd.IsOpen() && files.FStat(fd.Get(), &info) == 0 && info.st_dev == device &&
           info.st_ino == inode;
}

UniqueFd OpenWorkingDirectory(const std::filesystem::path& directory, FileSystem& files) {
    UniqueFd fd(files, files.OpenAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (fd.IsOpen()) return fd;
    const int error = errno;
    // A directory that may be entered and written but not read (write and search
    // permission only) is named as the user knows it, and so is what is missing.
    std::error_code ignored;
    // "." would tell the user nothing, so the full path is shown; if that cannot be found, the
    // message has the general name alone.
    const std::filesystem::path shown =
        directory == "." ? std::filesystem::current_path(ignored) : directory;
    const std::string name = shown.empty() ? std::string(DirectoryName)
                                           : std::string(DirectoryName) + " " + shown.string();
    throw FileError(name, "read", error);
}
