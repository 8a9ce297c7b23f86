/*
 * Sets up the directory a rewrite works in, disturbs the rewrite through its file layer, and
 * judges what is left. The EveryCall overrides, except Close, hand the real call to Around, which
 * runs Before and After about it; FailNthCall counts in Before, StopAtPoint in both. KillAtPoint
 * runs the work in a forked child and kills it once a byte on a pipe says it has stopped.
 * CheckState compares the files with the records the RewriteDir was built from.
 */
#include "tests/store/RewriteFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<InventoryRecord> NumberedRecords(int count) {
    std::vector<InventoryRecord> records;
    for (int i = 1; i <= count; ++i) {
        char number[16];
        // Five digits keep the texts equally long up to record 99999: field 1 of record 12 gets
        // "B00012".
        std::snprintf(number, sizeof number, "%05d", i);
        InventoryRecord record{};
        for (int f = 0; f < FieldCount; ++f)
            StoreField(record, static_cast<Field>(f),
                       std::string(1, static_cast<char>('A' + f)) + number);
        records.push_back(record);
    }
    return records;
}

std::string BytesWithout(const std::vector<InventoryRecord>& records, int n) {
    std::vector<InventoryRecord> rest = records;
    // n counts from 1, so 13 erases index 12; an n outside 1 to the number of records would be
    // undefined behaviour.
    rest.erase(rest.begin() + (n - 1));
    return RecordBytes(rest);
}

InventoryRecord TitledDelete() {
    InventoryRecord record;
    record.fill(' ');
    // Copies the six letters without their terminating zero, so blanks follow at once.
    std::memcpy(record.data(), "Delete", 6);
    return record;
}

int DirectoryCannotFlush::FSync(int fd) {
    struct stat info;
    // Flushes of other files go through to the real call, as does a descriptor that cannot be
    // examined.
    if (FileSystem::FStat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return FileSystem::FSync(fd);
}

RewriteDir::RewriteDir(std::vector<InventoryRecord> records)
    : records(std::move(records)), otherBytes("somebody else's file\n") {
    // The parameter of the same name has been moved from, so this-> is needed to reach the filled
    // member.
    WriteFileBytes(DataFile(), RecordBytes(this->records));
    WriteFileBytes(OtherFile(), otherBytes);
    // A forked child inherits this descriptor and can work through it, since O_CLOEXEC closes it
    // only on exec.
    fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

RewriteDir::~RewriteDir() {
    ::close(fd);
}

std::string RewriteDir::CheckState(int n, bool tempAllowed,
                                   const std::optional<std::string>& previous) const {
    std::set<std::string> allowed{"Tapolog.Dat", "Other.Dat", "Tapolog.Bak"};
    // Only the presence of Temp.Dat is judged, not its bytes: a rewrite stopped midway may leave
    // it half written.
    if (tempAllowed) allowed.insert("Temp.Dat");
    const auto names = DirectoryEntries(dir.Path());
    if (!names.count("Tapolog.Dat")) return "no data file";
    for (const auto& name : names) {
        if (allowed.count(name)) continue;
        // rfind from position 0 matches only at the start of the name.
        if (!previous || name.rfind(".Tapolog.Bak.", 0) != 0) return "unexpected file " + name;
        const std::string aside = ReadFileBytes(dir.Path() / name);
        if (!aside.empty() && aside != *previous) return name + " is not the previous backup";
    }
    // Reading follows a symbolic link, so the bytes alone would not show that the file had been
    // replaced by one.
    if (std::filesystem::is_symlink(OtherFile()) || ReadFileBytes(OtherFile()) != otherBytes)
        return "the other file was touched";

    const std::string old = RecordBytes(records);
    const std::string data = DataBytes();
    const bool backup = names.count("Tapolog.Bak");
    const std::string backupBytes = backup ? ReadFileBytes(BackupFile()) : "";
    // With three records and n = 2, data of records 1 and 3 needs a backup of 1, 2 and 3; here the
    // previous backup is not enough.
    if (data == BytesWithout(records, n)) {
        if (!backup) return "the new data file without a backup";
        if (backupBytes != old) return "a backup that is not the old file";
        return "";
    }
    if (data != old)
        return "a data file of " + std::to_string(data.size()) +
               " bytes that is neither the old file nor the new one";
    if (backup && backupBytes != old && (!previous || backupBytes != *previous))
        return "a backup that is neither the old file nor the previous backup";
    return "";
}

// Runs one call between Before and After. When Before returns true the call is not made, yet After
// still runs. errno is kept across After, which may change it, so the caller sees the error of the
// call itself.
template <class Call> auto EveryCall::Around(const char* what, Call call) -> decltype(call()) {
    if (Before(what)) {
        const int error = errno;
        After();
        errno = error;
        return -1;
    }
    auto result = call();
    const int error = errno;
    After();
    errno = error;
    return result;
}

int EveryCall::OpenAt(int d, const char* name, int flags, mode_t mode) {
    return Around("OpenAt", [&] { return FileSystem::OpenAt(d, name, flags, mode); });
}
ssize_t EveryCall::PRead(int fd, void* b, size_t n, off_t o) {
    return Around("PRead", [&] { return FileSystem::PRead(fd, b, n, o); });
}
ssize_t EveryCall::PWrite(int fd, const void* b, size_t n, off_t o) {
    return Around("PWrite", [&] { return FileSystem::PWrite(fd, b, n, o); });
}
ssize_t EveryCall::Read(int fd, void* b, size_t n) {
    return Around("Read", [&] { return FileSystem::Read(fd, b, n); });
}
ssize_t EveryCall::Write(int fd, const void* b, size_t n) {
    return Around("Write", [&] { return FileSystem::Write(fd, b, n); });
}
int EveryCall::FSync(int fd) {
    return Around("FSync", [&] { return FileSystem::FSync(fd); });
}
int EveryCall::StartFlush(int fd, off_t o, off_t n) {
    return Around("StartFlush", [&] { return FileSystem::StartFlush(fd, o, n); });
}
int EveryCall::FTruncate(int fd, off_t n) {
    return Around("FTruncate", [&] { return FileSystem::FTruncate(fd, n); });
}
int EveryCall::FStat(int fd, struct stat* s) {
    return Around("FStat", [&] { return FileSystem::FStat(fd, s); });
}
int EveryCall::FChmod(int fd, mode_t mode) {
    return Around("FChmod", [&] { return FileSystem::FChmod(fd, mode); });
}
int EveryCall::StatAt(int d, const char* name, struct stat* s) {
    return Around("StatAt", [&] { return FileSystem::StatAt(d, name, s); });
}
int EveryCall::LinkAt(int d, const char* existing, const char* name) {
    return Around("LinkAt", [&] { return FileSystem::LinkAt(d, existing, name); });
}
int EveryCall::RenameAt(int d, const char* from, const char* to) {
    return Around("RenameAt", [&] { return FileSystem::RenameAt(d, from, to); });
}
int EveryCall::ExchangeAt(int d, const char* first, const char* second) {
    return Around("ExchangeAt", [&] { return FileSystem::ExchangeAt(d, first, second); });
}
int EveryCall::UnlinkAt(int d, const char* name) {
    return Around("UnlinkAt", [&] { return FileSystem::UnlinkAt(d, name); });
}
int EveryCall::AccessAt(int d, const char* name, int mode) {
    return Around("AccessAt", [&] { return FileSystem::AccessAt(d, name, mode); });
}
int EveryCall::Close(int fd) {
    // Around would skip the real call on a failure and leave the descriptor open, so Close does
    // the steps itself. The errno set by Before is saved first because the real close may
    // overwrite it.
    if (Before("Close")) {
        const int error = errno;
        FileSystem::Close(fd);
        After();
        errno = error;
        return -1;
    }
    const int result = FileSystem::Close(fd);
    const int error = errno;
    After();
    errno = error;
    return result;
}
ssize_t EveryCall::ReadLinkAt(int d, const char* name, char* b, size_t n) {
    return Around("ReadLinkAt", [&] { return FileSystem::ReadLinkAt(d, name, b, n); });
}
int EveryCall::Flock(int fd, int operation) {
    return Around("Flock", [&] { return FileSystem::Flock(fd, operation); });
}

bool FailNthCall::Before(const char* what) {
    // Calls of all kinds share one count, and it matches once, so the calls after the failed one
    // go through. If the work makes fewer than n calls, failed stays empty.
    if (++calls != n) return false;
    failed = what;
    errno = EIO;
    return true;
}

void StopAtPoint::Point() {
    // Each call passes two points, odd before it and even after it: point 5 is just before the
    // third call, point 6 just after it.
    if (++points != point) return;
    const char c = 's';
    // Writes straight to the pipe, not through the file layer, so that it passes no point itself.
    if (::write(pipe, &c, 1) != 1) _exit(4);
    // pause returns after a handled signal, hence the loop; SIGKILL ends it.
    for (;;) ::pause();
}

bool KillAtPoint(int point, const std::function<int(FileSystem&)>& work, int& status) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        StopAtPoint files(point, fds[1]);
        // Stays 3 when the work throws, so the exception shows as an exit status.
        int code = 3;
        try {
            code = work(files);
        } catch (...) {
        }
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(code);
    }
    ::close(fds[1]);
    bool killed = false;
    pollfd wait{fds[0], POLLIN, 0};
    char c;
    // The parent has closed its own write end, so a child that ends without stopping closes the
    // last one: poll wakes, read returns 0 bytes, and killed stays false.
    if (::poll(&wait, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1) {
        ::kill(child, SIGKILL);
        killed = true;
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ::close(fds[0]);
    // A child ended by a signal has no exit status and gives -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return killed;
}
