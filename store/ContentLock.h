#pragma once
// The data file's lock on what it holds, taken on the file itself (its inode, which a rename
// over the name does not move): the shell's readers hold it shared while they read, and a
// run holds it exclusively only while it writes (an append, a changed record, the rename of
// a rewrite), so that a reader sees the whole inventory before or after each write, never a
// part of one. It is a lock of its own beside the run's claims (DirectoryLock, the claim on
// the file's other names), which readers never take.

#include "store/FileSystem.h"

#include <sys/file.h>

// Waits for the lock (LOCK_SH or LOCK_EX) on fd. False when it is not held: the file system
// has no locks to give, which leaves nothing to wait for.
bool WaitForContentLock(FileSystem& files, int fd, int operation);

// The exclusive lock for as long as it lives: the length of one write.
class ExclusiveWrite {
  public:
    ExclusiveWrite(FileSystem& files, int fd)
        : files(files), fd(fd), held(WaitForContentLock(files, fd, LOCK_EX)) {}
    ~ExclusiveWrite();
    ExclusiveWrite(const ExclusiveWrite&) = delete;
    ExclusiveWrite& operator=(const ExclusiveWrite&) = delete;

  private:
    FileSystem& files;
    int fd;
    bool held;
};
