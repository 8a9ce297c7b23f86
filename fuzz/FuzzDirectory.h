#pragma once
// The working directory of a fuzz run: made once, in the temporary directory, and removed
// with everything in it when the run ends, so no run leaves one behind in /tmp.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::filesystem::path& FuzzDirectory() {
    struct Made {
        std::filesystem::path path;
        Made() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "tapolog-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Made() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Made made;
    return made.path;
}
