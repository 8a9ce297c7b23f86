#pragma once
// The system calls the store makes, behind one interface so that a test can make any of
// them fail at a chosen moment: the data file's reads and writes, the rewrite, following
// its links and taking the locks.

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int OpenAt(int directory, const char* name, int flags, mode_t mode);
    virtual ssize_t PRead(int fd, void* buffer, size_t count, off_t offset);
    virtual ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset);
    // At the descriptor's position, for what has none (a terminal, a pipe).
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* buffer, size_t count);
    virtual int FSync(int fd);
    // Starts the range's way to the disk without waiting for it (sync_file_range(2) with
    // SYNC_FILE_RANGE_WRITE), so that a flush later has less left to wait for. Only a hint:
    // where it fails, nothing is lost.
    virtual int StartFlush(int fd, off_t offset, off_t count);
    virtual int FTruncate(int fd, off_t length);
    virtual int FStat(int fd, struct stat* info);
    virtual int FChmod(int fd, mode_t mode);
    // The entry itself, never what a symbolic link of that name points to.
    virtual int StatAt(int directory, const char* name, struct stat* info);
    virtual int LinkAt(int directory, const char* existing, const char* name);
    virtual int RenameAt(int directory, const char* from, const char* to);
    // The two entries trade names in one step (renameat2 with RENAME_EXCHANGE); EINVAL or
    // ENOSYS where the file system or the kernel cannot.
    virtual int ExchangeAt(int directory, const char* first, const char* second);
    virtual int UnlinkAt(int directory, const char* name);
    // faccessat(2) for the real user: whether the entry (where a link leads) can be read,
    // written (W_OK) ...
    virtual int AccessAt(int directory, const char* name, int mode);
    virtual int Close(int fd);
    // What the symbolic link of that name holds: its length, or -1 with errno.
    virtual ssize_t ReadLinkAt(int directory, const char* name, char* buffer, size_t size);
    // flock(2): LOCK_EX | LOCK_NB and the like.
    virtual int Flock(int fd, int operation);
    // An open file description's lock on one byte (fcntl(2) F_OFD_SETLK, never waiting):
    // type is F_RDLCK, F_WRLCK or F_UNLCK. -1 with errno EAGAIN (or EACCES) when another
    // description holds a lock in the way.
    virtual int LockByte(int fd, short type, off_t at);
};

// The real system calls.
FileSystem& SystemFileSystem();

// "NAME is not a regular file (a FIFO)": what a file that is a directory, a FIFO, a device,
// a socket or a symbolic link is said to be when it is refused as the data file.
std::string NotRegularFileMessage(const std::string& name, const struct stat& info);
