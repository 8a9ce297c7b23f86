#pragma once
// A descriptor owned by one object and closed when it goes, through the file layer that
// opened it (so a test's layer sees that close too).

#include "store/FileSystem.h"

#include <utility>

class UniqueFd {
  public:
    UniqueFd() = default;
    UniqueFd(FileSystem& files, int fd) : files(&files), fd(fd) {}
    // A descriptor of the real system's.
    explicit UniqueFd(int fd) : files(&SystemFileSystem()), fd(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : files(other.files), fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            files = other.files;
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd; }
    // Gives the descriptor up to another owner (fdopendir), which closes it.
    int Release() { return std::exchange(fd, -1); }
    bool IsOpen() const { return fd >= 0; }
    // Closes the descriptor now: 0, or -1 with errno from the close (the descriptor is
    // gone either way). Nothing to close is 0.
    int Close() {
        if (fd < 0) return 0;
        return files->Close(std::exchange(fd, -1));
    }

  private:
    FileSystem* files = nullptr;
    int fd = -1;
};
