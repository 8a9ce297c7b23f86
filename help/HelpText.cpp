#include "help/HelpText.h"

#include "state/Tapolog.h"
#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>

HelpLineReader::HelpLineReader(std::vector<std::string>& lines) : lines(lines) {}

void HelpLineReader::EndLine() {
    ++line;
    lineStarted = false;
}

void HelpLineReader::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (Full()) return;
        if (c == '\r') {
            EndLine();
            afterCr = true;
            continue;
        }
        const bool crLf = c == '\n' && afterCr;
        afterCr = false;
        if (crLf) continue;
        if (c == '\n') {
            EndLine();
            continue;
        }
        lineStarted = true;
        std::string& text = lines[line];
        if (text.size() < HelpLineLimit) text.push_back(c);
    }
}

void HelpLineReader::Finish() {
    if (lineStarted && !Full()) EndLine();
}

void TakeNaturalOrderLines(std::vector<std::string>& lines, const std::vector<std::string>& tail) {
    for (const std::string& line : tail) {
        if (line.size() < 4 || line[3] != ' ' ||
            !std::all_of(line.begin(), line.begin() + 3,
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int number = std::stoi(line.substr(0, 3));
        if (number >= 1 && number <= HelpLineCount &&
            static_cast<std::size_t>(number) < lines.size())
            lines[static_cast<std::size_t>(number)] = line.substr(4);
    }
}

std::vector<std::string> ParseHelpText(std::string_view bytes) {
    std::vector<std::string> lines(HelpLineCount + 1);
    HelpLineReader reader(lines);
    reader.Feed(bytes);
    reader.Finish();
    return lines;
}

namespace {

// Opens the help file in one directory of the search path: a regular file only, so that
// a directory, a device or a pipe of that name counts as no help file there. Relative
// directories are taken from the run's working directory. Returns -1 when there is none.
int OpenHelpFile(Tapolog& t, const std::filesystem::path& file) {
    // Non-blocking, so that a pipe without a writer cannot stop the start-up.
    const int fd = t.files.OpenAt(t.directory, file.c_str(), O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    struct stat info;
    if (t.files.FStat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        t.files.Close(fd);
        return -1;
    }
    return fd;
}

void ReadHelpFile(Tapolog& t, int fd, const std::filesystem::path& file) {
    HelpLineReader reader(t.help.HelpLines);
    std::array<char, 4096> chunk;
    std::size_t offset = 0;
    while (!reader.Full() && offset < HelpReadLimit) {
        const std::size_t wanted = std::min(chunk.size(), HelpReadLimit - offset);
        const TransferResult read = ReadFully(wanted, [&](std::size_t done, std::size_t left) {
            return t.files.PRead(fd, chunk.data() + done, left, static_cast<off_t>(offset + done));
        });
        if (read.error != 0) {
            t.files.Close(fd);
            throw FileError(file.string(), "read", read.error);
        }
        reader.Feed(std::string_view(chunk.data(), read.done));
        offset += read.done;
        if (read.done < wanted) break; // the end of the file
    }
    reader.Finish();
}

} // namespace

void LoadHelpText(Tapolog& t) {
    HelpState& help = t.help;
    const bool natural = t.list.Order == ListOrder::Natural;
    // The natural order reads on past the help text for the lines it shows instead.
    help.HelpLines.assign(HelpLineCount + 1 + (natural ? NaturalOrderLineLimit : 0), std::string());
    help.HelpAvailable = false;
    for (const std::filesystem::path& directory : t.helpSearchPath) {
        const std::filesystem::path file = directory / help.HelpFileName;
        const int fd = OpenHelpFile(t, file);
        if (fd < 0) continue;
        ReadHelpFile(t, fd, file);
        t.files.Close(fd);
        help.HelpAvailable = true;
        break;
    }
    const auto end = help.HelpLines.begin() + HelpLineCount + 1;
    const std::vector<std::string> tail(end, help.HelpLines.end());
    help.HelpLines.erase(end, help.HelpLines.end());
    TakeNaturalOrderLines(help.HelpLines, tail);
}
