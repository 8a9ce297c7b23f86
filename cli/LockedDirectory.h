#pragma once
// The working directory, held open and locked for the whole of a command, as the
// full-screen program holds it for its run.

#include "store/DirectoryLock.h"
#include "store/UniqueFd.h"

class LockedDirectory {
  public:
    LockedDirectory() : fd(OpenWorkingDirectory(".")) { lock.Acquire(fd.Get()); }
    int Descriptor() const { return fd.Get(); }

  private:
    UniqueFd fd;
    DirectoryLock lock; // released before the directory is closed
};
