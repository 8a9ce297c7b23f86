#pragma once
// The run's claim on its directory: an exclusive lock on the directory itself, which a
// rename of the data file cannot replace, so a second Tapolog there is refused.

#include "store/FileSystem.h"
#include "store/UniqueFd.h"

#include <filesystem>
#include <sys/types.h>

inline constexpr const char* DirectoryInUseMessage =
    "another Tapolog is already running in this directory";

class DirectoryLock {
  public:
    explicit DirectoryLock(FileSystem& files = SystemFileSystem()) : files(files) {}
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on the directory; throws DirectoryInUse with the message when another
    // run holds it, FileError when the directory cannot be read.
    void Acquire(int directory, const char* inUse = DirectoryInUseMessage);
    void Release();
    // Whether the lock held is on this directory.
    bool HoldsDirectory(dev_t device, ino_t inode) const;

  private:
    FileSystem& files;
    UniqueFd fd;
};

// Opens the directory a run works in, for reading: the lock, the data file's name and the
// data file itself all go through it. Throws FileError ("cannot read the working
// directory ...") when it cannot be read.
UniqueFd OpenWorkingDirectory(const std::filesystem::path& directory,
                              FileSystem& files = SystemFileSystem());
