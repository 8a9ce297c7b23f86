/*
 * Moves a command's bytes in and out: output gathers in a text buffer and goes in pieces to
 * standard output or to the replacement of a named file, and input is read whole into one string,
 * up to a limit. A writer appends to the text, calls Spill between appends and Finish once at the
 * end; without Finish the tail is not written and no replacement is committed. The width that
 * tables are fitted to is found here too.
 */
#include "cli/ShellFiles.h"

#include "cli/Command.h"
#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "platform/SafeText.h"
#include "store/HeldBytes.h"
#include "store/ReplacementFile.h"
#include "store/UniqueFd.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than the items of the largest inventory can take in either format.
constexpr std::size_t MaxInputBytes = 64u << 20;

// What gathers before it is written out.
constexpr std::size_t OutputPiece = 64u << 10;

} // namespace

bool IsStandardStream(const std::string& file) {
    return file.empty() || file == "-";
}

OutputFile::OutputFile(FileSystem& files, const std::string& file) : files(files) {
    if (!IsStandardStream(file)) {
        replacement = std::make_unique<FileReplacement>(files, file);
        return;
    }
    // What the program printed through stdio comes first.
    std::fflush(stdout);
}

OutputFile::~OutputFile() = default;

void OutputFile::Pass() {
    if (replacement) {
        replacement->Write(text);
    } else {
        const TransferResult result =
            WriteFully(text.size(), [&](std::size_t done, std::size_t count) {
                return files.Write(STDOUT_FILENO, text.data() + done, count);
            });
        if (result.error != 0) throw FileError("standard output", "write", result.error);
    }
    text.clear();
}

// Below 64 KiB the text just grows, so many small appends become one write; what is left over
// waits for Finish.
void OutputFile::Spill() {
    if (text.size() >= OutputPiece) Pass();
}

// Commit runs even when the text is empty, so output of no bytes still takes the file's place.
void OutputFile::Finish() {
    if (!text.empty()) Pass();
    if (replacement) PrintWarnings(replacement->Commit());
}

void WriteOutput(const std::string& file, std::string_view bytes) {
    OutputFile output(SystemFileSystem(), file);
    output.text = bytes;
    output.Finish();
}

std::string ReadInput(FileSystem& files, const std::string& file) {
    const bool standard = IsStandardStream(file);
    const std::string name = standard ? "standard input" : file;
    UniqueFd opened;
    if (!standard) {
        opened = UniqueFd(files, files.OpenAt(AT_FDCWD, file.c_str(), O_RDONLY | O_CLOEXEC, 0));
        if (!opened.IsOpen()) throw FileError(name, "open", errno);
    }
    const int fd = standard ? STDIN_FILENO : opened.Get();
    std::string text;
    // A file's size known beforehand saves growing the text, and copying it, as it is read.
    struct stat status {};
    if (files.FStat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<std::uintmax_t>(status.st_size) <= MaxInputBytes) {
        // The extra 65536 bytes are for the round that finds the end: a file of 131072 bytes is
        // resized to 196608 in its third round, just what was reserved.
        text.reserve(static_cast<std::size_t>(status.st_size) + 65536);
        // All of it is written at once by the reading.
        MakePagesAtOnce(text.data(), text.capacity());
    }
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + 65536);
        const TransferResult result = ReadFully(65536, [&](std::size_t done, std::size_t count) {
            return files.Read(fd, text.data() + had + done, count);
        });
        // Cuts off the zeros that resize put where no byte was read.
        text.resize(had + result.done);
        if (result.error != 0) throw FileError(name, "read", result.error);
        // Tested in each round, so a pipe, whose size is not known beforehand, is stopped too.
        // Exactly 64 MiB still passes.
        if (text.size() > MaxInputBytes)
            throw CommandFailure(name + " is larger than the items of any inventory can be");
        // A short round is the end of the input: 100000 bytes come as 65536 and then 34464.
        if (result.done < 65536) break;
    }
    return text;
}

int OutputWidth() {
    if (const char* columns = std::getenv("COLUMNS")) {
        int width = 0;
        const char* end = columns + std::strlen(columns);
        const auto [stop, error] = std::from_chars(columns, end, width);
        // The whole value must be a number above zero; "80x", "0" and an empty COLUMNS go on to
        // the terminal's width.
        if (error == std::errc{} && stop == end && width > 0) return width;
    }
    winsize size{};
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0)
        return size.ws_col;
    return 80;
}
