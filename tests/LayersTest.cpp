// The layers of the source tree, read from its #include lines: platform/ stands on nothing
// of ours; ui/ and store/ on platform/; catalogue/ on store/; state/ on ui/, store/ and
// catalogue/; the screens on state/ and below, and on each other to hand over; exchange/
// on catalogue/ and store/; shelf/ (the tape file) on store/; cli/ on exchange/, shelf/ and
// below, never on a screen. Inside
// exchange/, a format's folder (csv/, json/, ...) stands on exchange/'s shared top and the
// layers below, never on another format's folder; of the top, only the format table names
// the formats' folders. Only platform/ reaches curses or CUPS. An include that slips into a
// lower layer fails here, not in review.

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

// Each folder of the program and what it may include. The screens name each other's entry
// points to hand over; app/main.cpp, the program's one entry, alone stands above them all.
struct LayerRule {
    const char* folder;
    std::set<std::string> mayInclude;
};

const std::set<std::string> Screens = {"app", "browse", "entry", "print", "help"};

std::set<std::string> ScreenLayer() {
    std::set<std::string> layer = Screens;
    layer.insert({"state", "ui", "store", "catalogue", "platform"});
    return layer;
}

const std::vector<LayerRule>& LayerRules() {
    static const std::vector<LayerRule> rules = {
        {"platform", {"platform"}},
        {"ui", {"ui", "platform"}},
        {"store", {"store", "platform"}},
        {"catalogue", {"catalogue", "store", "platform"}},
        {"state", {"state", "ui", "store", "catalogue", "platform"}},
        {"app", ScreenLayer()},
        {"browse", ScreenLayer()},
        {"entry", ScreenLayer()},
        {"print", ScreenLayer()},
        {"help", ScreenLayer()},
        {"exchange", {"exchange", "catalogue", "store", "platform"}},
        {"shelf", {"shelf", "store", "platform"}},
        {"cli", {"cli", "exchange", "shelf", "catalogue", "store", "platform"}},
    };
    return rules;
}

// The folders outside the program: they may include anything.
const std::set<std::string> NotProgram = {"tests", "bench", "fuzz", "tools"};

TEST(Layers, EachFolderIncludesOnlyItselfAndTheLayersBelow) {
    std::set<std::string> ours = NotProgram;
    for (const LayerRule& rule : LayerRules()) ours.insert(rule.folder);
    for (const LayerRule& rule : LayerRules()) {
        const std::vector<fs::path> files = SourcesUnder(rule.folder);
        EXPECT_FALSE(files.empty()) << rule.folder;
        for (const fs::path& file : files) {
            const std::string name = file.lexically_relative(TAPOLOG_SOURCE_DIR).string();
            if (name == "app/main.cpp") continue;
            for (const std::string& header : Includes(file)) {
                const std::string folder = FolderOf(header);
                if (ours.count(folder) == 0) continue; // a system or library header
                EXPECT_TRUE(rule.mayInclude.count(folder)) << name << " includes " << header;
            }
        }
    }
}

// A folder of sources with no rule would stand on anything unseen.
TEST(Layers, EveryFolderOfSourcesHasARule) {
    std::set<std::string> ruled = NotProgram;
    for (const LayerRule& rule : LayerRules()) ruled.insert(rule.folder);
    for (const auto& entry : fs::directory_iterator(TAPOLOG_SOURCE_DIR)) {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder.front() == '.' || folder.rfind("build", 0) == 0)
            continue;
        bool sources = false;
        for (const auto& inside : fs::recursive_directory_iterator(entry.path())) {
            const auto extension = inside.path().extension();
            sources = sources || extension == ".h" || extension == ".cpp";
        }
        EXPECT_TRUE(!sources || ruled.count(folder)) << folder << "/ holds sources but no rule";
    }
}

// The format folder of exchange/ that a quoted include names ("exchange/csv/CsvRows.h" is
// csv), or empty for one of the shared top or outside exchange/.
std::string FormatFolderOf(const std::string& header) {
    if (header.rfind("exchange/", 0) != 0) return "";
    const auto slash = header.find('/', 9);
    return slash == std::string::npos ? "" : header.substr(9, slash - 9);
}

TEST(Layers, AFormatsFolderStandsOnTheSharedTopNeverOnAnotherFormat) {
    const fs::path exchange = fs::path(TAPOLOG_SOURCE_DIR) / "exchange";
    std::set<std::string> formats;
    for (const auto& entry : fs::directory_iterator(exchange))
        if (entry.is_directory()) formats.insert(entry.path().filename().string());
    EXPECT_TRUE(formats.count("csv") && formats.count("json")) << "no format folders found";
    for (const fs::path& file : SourcesUnder("exchange")) {
        const fs::path inside = file.lexically_relative(exchange);
        const std::string name = "exchange/" + inside.string();
        // A file of the top, or of a format's folder (its first component).
        const std::string own = inside.has_parent_path() ? inside.begin()->string() : "";
        const bool table = own.empty() && file.stem() == "Formats";
        for (const std::string& header : Includes(file)) {
            const std::string folder = FormatFolderOf(header);
            if (folder.empty() || folder == own) continue;
            EXPECT_TRUE(table) << name << " includes " << header
                               << (own.empty() ? ": only the format table names a format's folder"
                                               : ": a format uses no other format's folder");
        }
    }
}

TEST(Layers, OnlyPlatformIncludesCursesOrCups) {
    for (const LayerRule& rule : LayerRules()) {
        if (std::string(rule.folder) == "platform") continue;
        for (const fs::path& file : SourcesUnder(rule.folder))
            for (const std::string& header : Includes(file)) {
                const bool curses = header.find("curses") != std::string::npos;
                const bool cups = header.rfind("cups/", 0) == 0;
                EXPECT_FALSE(curses || cups) << file.lexically_relative(TAPOLOG_SOURCE_DIR).string()
                                             << " includes " << header;
            }
    }
}

// Every header of ours the file reaches through its includes, and through theirs.
std::set<std::string> Reached(const fs::path& file) {
    std::set<std::string> reached;
    std::vector<fs::path> open{file};
    while (!open.empty()) {
        const fs::path next = open.back();
        open.pop_back();
        for (const std::string& header : Includes(next)) {
            const fs::path path = fs::path(TAPOLOG_SOURCE_DIR) / header;
            if (fs::exists(path) && reached.insert(header).second) open.push_back(path);
        }
    }
    return reached;
}

// The text screen is the screens' and their toolkit's: the record, the lists, the formats
// and the shell name and compute their fields without reaching it, so a change to the
// screen rebuilds only what draws.
TEST(Layers, NothingBelowTheScreensButPlatformReachesTheTextScreen) {
    for (const char* folder : {"store", "catalogue", "exchange", "shelf", "cli"})
        for (const fs::path& file : SourcesUnder(folder))
            EXPECT_FALSE(Reached(file).count("platform/TextScreen.h"))
                << file.lexically_relative(TAPOLOG_SOURCE_DIR).string();
}

} // namespace
