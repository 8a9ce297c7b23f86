#pragma once
// The files a command reads and writes beside the inventory: a named file, or standard
// input or output.

#include <string>
#include <string_view>

// "-" or an empty name stands for standard output or standard input.
bool IsStandardStream(const std::string& file);

// Writes the bytes to the file whole or not at all: a regular file is replaced by a new one
// made beside it (where a link leads), anything else is written where it is. Throws
// FileError.
void WriteOutput(const std::string& file, std::string_view bytes);

// The whole file's bytes; throws FileError, or CommandFailure when it is larger than the
// items of any inventory can be.
std::string ReadInput(const std::string& file);
