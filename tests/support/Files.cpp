/*
 * Gives tests real files to work on: directories that remove themselves, whole files read and
 * written, and paths holding something other than a regular file. Creating a temporary directory
 * or a socket throws when the system refuses, while the plain read and write helpers report
 * nothing. The conversion helper builds on the others: it writes its input into a temporary
 * directory, runs a shell command on it and reads the result back before that directory goes.
 */
#include "tests/support/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TempDir::TempDir(const std::filesystem::path& parent) {
    const std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (base / "tapolog-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name only after this call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Without owner permissions on the directory, remove_all could not list or empty it. Both
    // calls take an error code because a destructor must not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

void MakeSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // Equal size is refused too, as the terminating zero needs the last byte: a 108-byte sun_path
    // takes at most 107 characters.
    if (name.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved at once, because close may overwrite errno before the message is built.
    const int error = errno;
    ::close(fd);
    if (bound != 0) throw std::runtime_error(std::string("bind: ") + std::strerror(error));
}

// The device is a link to /dev/null, since creating a device node usually takes root rights.
const NotRegularFile NotRegularFiles[4] = {
    {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    {"a FIFO",
     [](const std::filesystem::path& p) {
         if (::mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
     }},
    {"a device",
     [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
    {"a socket", MakeSocket},
};

OpenDirectory::OpenDirectory(const std::filesystem::path& path)
    : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}

OpenDirectory::~OpenDirectory() {
    ::close(fd);
}

std::set<std::string> DirectoryEntries(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Converted(const std::string& utf8, const char* encoding) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "in", utf8);
    const std::string command = "iconv -f UTF-8 -t " + std::string(encoding) + " '" +
                                (dir.Path() / "in").string() + "' > '" +
                                (dir.Path() / "out").string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return ReadFileBytes(dir.Path() / "out");
}
