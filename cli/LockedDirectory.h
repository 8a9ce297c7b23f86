#pragma once
// The working directory, held open for the whole of a command; and locked for it too, as the
// full-screen program holds it for its run, by the commands that write (the writers' claim).
// Commands that only read take no lock on it: they hold the data file shared while they read
// (InventoryFile::OpenShared), and so work while a Tapolog runs there.

#include "store/DirectoryLock.h"
#include "store/UniqueFd.h"

class WorkingDirectory {
  public:
    WorkingDirectory() : fd(OpenWorkingDirectory(".")) {}
    int Descriptor() const { return fd.Get(); }

  private:
    UniqueFd fd;
};

class LockedDirectory {
  public:
    LockedDirectory() { lock.Acquire(directory.Descriptor()); }
    int Descriptor() const { return directory.Descriptor(); }

  private:
    WorkingDirectory directory;
    DirectoryLock lock; // released before the directory is closed
};

// Whether a command that goes over the inventory only reads it, or writes beside it (the
// tape file) and so claims the directory.
enum class Access { Reading, Writing };
