#include "cli/ShellFiles.h"

#include "cli/Command.h"
#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than the items of the largest inventory can take in either format.
constexpr std::size_t MaxInputBytes = 64u << 20;

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    const TransferResult result =
        WriteFully(bytes.size(), [&](std::size_t done, std::size_t count) {
            return ::write(fd, bytes.data() + done, count);
        });
    if (result.error != 0) throw FileError(name, "write", result.error);
}

// Writes the file where it is: for what is not a regular file (a terminal, a pipe, a
// device) and where no new file can be made beside it.
void WriteInPlace(const std::string& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw FileError(file, "create", errno);
    try {
        WriteAll(fd, bytes, file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throw FileError(file, "write", errno);
}

// Writes a new regular file beside the one named (the one a link leads to) and renames it
// over it, so that a failed write leaves the file as it was, never a part of the text.
void ReplaceFile(const std::string& file, std::string_view bytes) {
    struct stat old, link;
    const bool existed = ::stat(file.c_str(), &old) == 0;
    const bool dangling = !existed && ::lstat(file.c_str(), &link) == 0;
    if ((existed && !S_ISREG(old.st_mode)) || dangling) return WriteInPlace(file, bytes);
    std::error_code error;
    std::filesystem::path target = file;
    if (existed) target = std::filesystem::canonical(file, error);
    if (error) return WriteInPlace(file, bytes);
    std::string name = ".";
    name.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (target.parent_path() / name).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return WriteInPlace(file, bytes);
        throw FileError(file, "create", errno);
    }
    // The new file gets the old one's permissions, or those a newly created file gets.
    mode_t mode = old.st_mode & 07777;
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const TransferResult written =
        WriteFully(bytes.size(), [&](std::size_t done, std::size_t count) {
            return ::write(fd, bytes.data() + done, count);
        });
    int failure = written.error;
    if (failure == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        throw FileError(file, "write", failure);
    }
}

} // namespace

bool IsStandardStream(const std::string& file) {
    return file.empty() || file == "-";
}

void WriteOutput(const std::string& file, std::string_view bytes) {
    if (IsStandardStream(file)) {
        std::fflush(stdout);
        WriteAll(STDOUT_FILENO, bytes, "standard output");
        return;
    }
    ReplaceFile(file, bytes);
}

std::string ReadInput(const std::string& file) {
    const bool standard = IsStandardStream(file);
    const std::string name = standard ? "standard input" : file;
    const int fd = standard ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(name, "open", errno);
    std::string text;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + 65536);
        const TransferResult result = ReadFully(65536, [&](std::size_t done, std::size_t count) {
            return ::read(fd, text.data() + had + done, count);
        });
        text.resize(had + result.done);
        if (result.error != 0) {
            if (!standard) ::close(fd);
            throw FileError(name, "read", result.error);
        }
        if (text.size() > MaxInputBytes) {
            if (!standard) ::close(fd);
            throw CommandFailure(name + " is larger than the items of any inventory can be");
        }
        if (result.done < 65536) break;
    }
    if (!standard) ::close(fd);
    return text;
}
