// The layers of the source tree, read from its #include lines: platform/ stands on nothing
// of ours, ui/ and store/ stand on platform/ alone, catalogue/ on store/, and only
// platform/ reaches curses or CUPS. A screen or store include that slips into a lower layer fails here, not in review.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The headers a file includes, as written between the quotes or the angle brackets.
std::vector<std::string> Includes(const fs::path& file) {
    std::vector<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
        const auto open = line.find_first_of("\"<", start + 8);
        const auto close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
        if (close != std::string::npos) found.push_back(line.substr(open + 1, close - open - 1));
    }
    return found;
}

std::vector<fs::path> SourcesUnder(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TAPOLOG_SOURCE_DIR) / folder)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(entry.path());
    }
    return files;
}

// The folder of ours that a quoted include names ("ui/Toolkit.h" is ui), or empty.
std::string FolderOf(const std::string& header) {
    const auto slash = header.find('/');
    return slash == std::string::npos ? "" : header.substr(0, slash);
}

TEST(Layers, EachLowerLayerIncludesOnlyItselfAndTheLayersBelow) {
    struct Case {
        const char* folder;
        std::set<std::string> mayInclude;
    };
    const Case cases[] = {
        {"platform", {"platform"}},
        {"ui", {"ui", "platform"}},
        {"store", {"store", "platform"}},
        {"catalogue", {"catalogue", "store", "platform"}},
    };
    const std::set<std::string> ours = {"app",   "ui",   "store", "catalogue",    "browse", "entry",
                                        "print", "help", "platform", "cli",    "tests"};
    for (const Case& c : cases) {
        const std::vector<fs::path> files = SourcesUnder(c.folder);
        EXPECT_FALSE(files.empty()) << c.folder;
        for (const fs::path& file : files)
            for (const std::string& header : Includes(file)) {
                const std::string folder = FolderOf(header);
                if (ours.count(folder) == 0) continue; // a system or library header
                EXPECT_TRUE(c.mayInclude.count(folder))
                    << file.lexically_relative(TAPOLOG_SOURCE_DIR).string() << " includes "
                    << header;
            }
    }
}

TEST(Layers, OnlyPlatformIncludesCursesOrCups) {
    for (const char* folder : {"app", "ui", "store", "browse", "entry", "print", "help", "cli"})
        for (const fs::path& file : SourcesUnder(folder))
            for (const std::string& header : Includes(file)) {
                const bool curses = header.find("curses") != std::string::npos;
                const bool cups = header.rfind("cups/", 0) == 0;
                EXPECT_FALSE(curses || cups) << file.lexically_relative(TAPOLOG_SOURCE_DIR).string()
                                             << " includes " << header;
            }
}

} // namespace
