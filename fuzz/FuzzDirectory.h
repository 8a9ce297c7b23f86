#pragma once
// The working directory of a fuzz run: made once, in the temporary directory, and removed
// with everything in it when the run ends, so no run leaves one behind in /tmp.

#include "tests/support/Files.h"

#include <filesystem>

inline const std::filesystem::path& FuzzDirectory() {
    static const TempDir directory;
    return directory.Path();
}
