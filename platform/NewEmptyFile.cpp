/*
 * Keeps one file's name, directory, descriptor and identity in static storage, so that removing it
 * needs no allocation. The descriptor doubles as the mark that something is remembered.
 */
#include "platform/NewEmptyFile.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written before a signal handler may read it; the handler reads it once.
char keptName[NAME_MAX + 1];
int keptDirectory = -1;
volatile std::sig_atomic_t keptFd = -1;
dev_t keptDevice;
ino_t keptInode;

} // namespace

void RememberNewEmptyFile(int directory, const char* name, int fd) {
    // Cleared first and set last, so that an early return leaves nothing remembered.
    keptFd = -1;
    struct stat info;
    if (std::strlen(name) > NAME_MAX || ::fstat(fd, &info) != 0) return;
    std::strcpy(keptName, name);
    keptDirectory = directory;
    keptDevice = info.st_dev;
    keptInode = info.st_ino;
    keptFd = fd;
}

void ForgetNewEmptyFile(int fd) {
    if (keptFd == fd) keptFd = -1;
}

void RemoveNewEmptyFile() {
    const int fd = keptFd;
    keptFd = -1;
    if (fd < 0) return;
    struct stat open, named;
    if (::fstat(fd, &open) != 0 || open.st_size != 0 || open.st_nlink != 1 ||
        open.st_dev != keptDevice || open.st_ino != keptInode)
        return;
    // The name may have passed to another file since; only a match of device and inode lets the
    // unlink go ahead.
    if (::fstatat(keptDirectory, keptName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != keptDevice || named.st_ino != keptInode)
        return;
    ::unlinkat(keptDirectory, keptName, 0);
}
