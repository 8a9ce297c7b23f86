#pragma once
// The run's claim on its directory: an exclusive lock on the directory itself, which a
// rename of the data file cannot replace, so a second Tapolog there is refused.

class DirectoryLock {
  public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on the directory; throws DirectoryInUse when another run holds it,
    // FileError when the directory cannot be opened.
    void Acquire(int directory);
    void Release();

  private:
    int fd = -1;
};
