#include "store/DirectoryLock.h"

#include "platform/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DirectoryLock::~DirectoryLock() {
    Release();
}

void DirectoryLock::Acquire(int directory) {
    Release();
    fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError("the working directory", "open", errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Release();
        if (error == EWOULDBLOCK)
            throw DirectoryInUse("another Tapolog is already running in this directory");
        throw FileError("the working directory", "lock", error);
    }
}

void DirectoryLock::Release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
