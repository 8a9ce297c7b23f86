#pragma once
// A file operation that failed: it ends the run once the terminal is restored, with one
// line naming the file, the operation and the system's reason.

#include <stdexcept>
#include <string>

class FileError : public std::runtime_error {
  public:
    FileError(std::string file, std::string operation, int error);
    const std::string file;
    const std::string operation;
    const int error;
};

// A second Tapolog already holds the directory.
class DirectoryInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
