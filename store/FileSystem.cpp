/*
 * Passes each call straight to the kernel, with both directory entries of a link, rename or
 * exchange in the one directory given. Nothing is retried or translated: a short count, -1 and
 * errno reach the caller as the system left them, so loops over partial transfers belong to the
 * callers.
 */
#include "store/FileSystem.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int FileSystem::OpenAt(int directory, const char* name, int flags, mode_t mode) {
    // O_CLOEXEC is added to whatever the caller asks, so no descriptor opened here survives into a
    // program the process executes.
    return ::openat(directory, name, flags | O_CLOEXEC, mode);
}
ssize_t FileSystem::PRead(int fd, void* buffer, size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}
ssize_t FileSystem::PWrite(int fd, const void* buffer, size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}
ssize_t FileSystem::Read(int fd, void* buffer, size_t count) {
    return ::read(fd, buffer, count);
}

ssize_t FileSystem::Write(int fd, const void* buffer, size_t count) {
    return ::write(fd, buffer, count);
}
int FileSystem::FSync(int fd) {
    return ::fsync(fd);
}
int FileSystem::StartFlush(int fd, off_t offset, off_t count) {
    return ::sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE);
}
int FileSystem::FTruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
int FileSystem::FStat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileSystem::FChmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileSystem::StatAt(int directory, const char* name, struct stat* info) {
    return ::fstatat(directory, name, info, AT_SYMLINK_NOFOLLOW);
}
int FileSystem::LinkAt(int directory, const char* existing, const char* name) {
    // Unlike RenameAt, which replaces its target, this fails with EEXIST when the new name is
    // taken.
    return ::linkat(directory, existing, directory, name, 0);
}
int FileSystem::RenameAt(int directory, const char* from, const char* to) {
    return ::renameat(directory, from, directory, to);
}
int FileSystem::ExchangeAt(int directory, const char* first, const char* second) {
    return ::renameat2(directory, first, directory, second, RENAME_EXCHANGE);
}
int FileSystem::UnlinkAt(int directory, const char* name) {
    return ::unlinkat(directory, name, 0);
}
int FileSystem::AccessAt(int directory, const char* name, int mode) {
    return ::faccessat(directory, name, mode, 0);
}
int FileSystem::Close(int fd) {
    return ::close(fd);
}

ssize_t FileSystem::ReadLinkAt(int directory, const char* name, char* buffer, size_t size) {
    // No NUL is appended: only the returned length tells where the target ends.
    return ::readlinkat(directory, name, buffer, size);
}
int FileSystem::Flock(int fd, int operation) {
    return ::flock(fd, operation);
}
int FileSystem::LockByte(int fd, short type, off_t at) {
    // Zeroed because F_OFD_SETLK demands l_pid 0 and fails with EINVAL otherwise.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    // A length of 0 would lock through to the end of the file, however far it grows.
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &range);
}

FileSystem& SystemFileSystem() {
    static FileSystem system;
    return system;
}

std::string NotRegularFileMessage(const std::string& name, const struct stat& info) {
    // Only st_mode may be read here: RefuseOpenFailure passes a zeroed stat with just S_IFDIR set,
    // which gives "a directory".
    const char* kind = S_ISDIR(info.st_mode)                            ? "a directory"
                       : S_ISFIFO(info.st_mode)                         ? "a FIFO"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                       : S_ISSOCK(info.st_mode)                         ? "a socket"
                       : S_ISLNK(info.st_mode)                          ? "a symbolic link"
                                                                        : "of another kind";
    return name + " is not a regular file (" + kind + ")";
}
