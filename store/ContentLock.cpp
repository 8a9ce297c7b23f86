#include "store/ContentLock.h"

#include <cerrno>

bool WaitForContentLock(FileSystem& files, int fd, int operation) {
    for (;;) {
        if (files.Flock(fd, operation) == 0) return true;
        // Any failure but a signal is a file system that cannot lock (ENOLCK, EOPNOTSUPP).
        if (errno != EINTR) return false;
    }
}

ExclusiveWrite::~ExclusiveWrite() {
    if (held) files.Flock(fd, LOCK_UN);
}
