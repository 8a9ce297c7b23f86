#pragma once
// Files for tests: a fresh temporary directory, an open directory, the names in a directory,
// and whole files read and written as bytes. Standard library and POSIX only, so every test
// binary may use it.

#include <filesystem>
#include <set>
#include <string>

// A fresh directory under the system's temporary directory (or under the parent given),
// removed with everything in it (even what a test made unreadable) when the object goes.
class TempDir {
  public:
    explicit TempDir(const std::filesystem::path& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

// The directory opened for reading (fd is -1 when it cannot be), closed when the object goes.
struct OpenDirectory {
    explicit OpenDirectory(const std::filesystem::path& path);
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int fd;
};

// The names of the entries in the directory.
std::set<std::string> DirectoryEntries(const std::filesystem::path& directory);

// A Unix socket bound at the path (and left there once its descriptor is closed).
void MakeSocket(const std::filesystem::path& path);

// What is not a regular file, made at a path (a directory, a FIFO, a link to /dev/null, a
// socket), and the words a refusal of it says it is ("a FIFO").
struct NotRegularFile {
    const char* kind;
    void (*make)(const std::filesystem::path& path);
};
extern const NotRegularFile NotRegularFiles[4];

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// Creates or replaces the file with exactly the bytes.
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

// The UTF-8 text in another encoding, as iconv(1) converts it, for files as other programs
// write them. Throws std::runtime_error when iconv cannot.
std::string Converted(const std::string& utf8, const char* encoding);
