#pragma once
// The working directory, held open and locked for the whole of a command, as the
// full-screen program holds it for its run.

#include "store/DirectoryLock.h"

#include <unistd.h>

class LockedDirectory {
  public:
    LockedDirectory() : fd(OpenWorkingDirectory(".")) {
        try {
            lock.Acquire(fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ~LockedDirectory() {
        lock.Release();
        ::close(fd);
    }
    LockedDirectory(const LockedDirectory&) = delete;
    LockedDirectory& operator=(const LockedDirectory&) = delete;
    int Descriptor() const { return fd; }

  private:
    int fd;
    DirectoryLock lock;
};
