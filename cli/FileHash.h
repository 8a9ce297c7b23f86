#pragma once
// A file's size and SHA-256, read in large pieces, with a progress line on a terminal:
// what a digitised copy of a tape is recorded and checked by.

#include <cstdint>
#include <string>

struct FileFingerprint {
    std::uint64_t size = 0;
    std::string sha256; // lower-case hex
};

// Hashes the file at the path (shown names it in the progress line and in messages).
// Throws FileError when it cannot be opened or read, or CommandFailure when it is no
// regular file.
FileFingerprint HashFile(const std::string& path, const std::string& shown);
