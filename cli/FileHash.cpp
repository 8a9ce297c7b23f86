/*
 * Computes the SHA-256 and size of a regular file, reading it in blocks of 1 MiB through one
 * descriptor. Each block goes to the digest and adds to the size, which is also the next read
 * offset and the progress shown. The progress line is erased by its destructor, also when an error
 * is thrown.
 */
#include "cli/FileHash.h"

#include "cli/Command.h"
#include "platform/Digest.h"
#include "platform/Errors.h"
#include "platform/SafeText.h"
#include "store/FileSystem.h"
#include "store/UniqueFd.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A line on standard error, drawn again as the work goes on when that is a terminal, and
// taken away at the end.
class ProgressLine {
  public:
    ProgressLine(std::string name, std::uint64_t total)
        : name(EscapeControls(name)), total(total), shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() {
        if (drawn) std::fputs("\r\033[K", stderr);
    }

    void At(std::uint64_t done) {
        if (!shown) return;
        const auto now = std::chrono::steady_clock::now();
        // The first call draws at once, later ones at most every 100 ms, so small files cost
        // little drawing and the last state drawn may be below 100%.
        if (drawn && now - last < std::chrono::milliseconds(100)) return;
        last = now;
        drawn = true;
        // A total of 0 counts as 100% and avoids a division by zero. 5 MB of 20 MB is 25%: 5 '#'
        // and 15 '.'.
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        constexpr int Bar = 20;
        const std::string bar =
            std::string(static_cast<std::size_t>(percent * Bar / 100), '#') +
            std::string(static_cast<std::size_t>(Bar - percent * Bar / 100), '.');
        std::fprintf(stderr, "\r\033[K%s [%s] %3d%% of %.1f MB", name.c_str(), bar.c_str(), percent,
                     static_cast<double>(total) / 1e6);
        std::fflush(stderr);
    }

  private:
    std::string name;
    std::uint64_t total;
    bool shown, drawn = false;
    std::chrono::steady_clock::time_point last;
};

} // namespace

FileFingerprint HashFile(const std::string& path, const std::string& shown) {
    FileSystem& files = SystemFileSystem();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG
    // test then refuses it.
    UniqueFd fd(files, files.OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (!fd.IsOpen()) throw FileError(shown, "open", errno);
    struct stat info {};
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(shown, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw CommandFailure(NotRegularFileMessage(shown, info));
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256Digest digest;
    ProgressLine progress(shown, static_cast<std::uint64_t>(info.st_size));
    std::vector<char> buffer(1 << 20);
    FileFingerprint print;
    for (;;) {
        const ssize_t got =
            files.PRead(fd.Get(), buffer.data(), buffer.size(), static_cast<off_t>(print.size));
        // An interrupted read has not advanced print.size, so the retry reads the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(shown, "read", errno);
        if (got == 0) break;
        digest.Add(buffer.data(), static_cast<std::size_t>(got));
        print.size += static_cast<std::uint64_t>(got);
        progress.At(print.size);
    }
    print.sha256 = Hex(digest.Finish());
    return print;
}
