// The help file is addressed by line number and shown in a 58-column window, so its shape is
// part of the program: these tests check the shipped file byte for byte.

#include "help/HelpText.h"
#include "state/HelpState.h"
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The help text is the first HelpLineCount lines; the shipped file has as many, then the
// natural order's heading and its numbered lines.
constexpr auto HelpFileLines = static_cast<std::size_t>(HelpLineCount);
constexpr std::size_t HelpWindowWidth = 58;

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// Bytes that show as a glyph of their own; CR and LF are allowed only as the line end.
bool IsPrintableCp437(unsigned char byte) {
    return byte >= 0x20 && byte != 0x7F;
}

// The length of a UTF-8 sequence at the start of text that spells a character code page 437
// also has, or 0: such a run means the file was saved as UTF-8 and would show as garbage.
std::size_t Utf8SpelledCp437At(std::string_view text) {
    const auto first = FirstUtf8Character(text);
    if (!first || first->character < 0x80 || !UnicodeToCp437(first->character)) return 0;
    return first->length;
}

// Every way in which the text breaks the help file's format, one message each, with the line.
std::vector<std::string> HelpFileProblems(std::string_view file) {
    std::vector<std::string> problems;
    const auto report = [&](std::size_t line, const std::string& what) {
        problems.push_back("line " + std::to_string(line) + ": " + what);
    };

    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(file.substr(start));
            report(lines.size(), "does not end with CR LF");
            break;
        }
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    if (lines.size() < HelpFileLines || lines.size() > HelpFileLines + 1 + NaturalOrderLineLimit)
        problems.push_back(std::to_string(lines.size()) + " lines instead of " +
                           std::to_string(HelpFileLines) + " and the natural order's");
    else if (lines.size() > HelpFileLines && IsBlank(lines[HelpFileLines]))
        report(HelpFileLines + 1, "the natural order's lines have no heading");

    for (std::size_t number = 1; number <= lines.size(); ++number) {
        std::string_view line = lines[number - 1];
        if (number > HelpFileLines + 1) {
            // "NNN text": the text in the place of help line NNN, a line of its own.
            const std::string_view place = line.substr(0, 4);
            const bool numbered = place.size() == 4 && place[3] == ' ' &&
                                  std::all_of(place.begin(), place.begin() + 3,
                                              [](char c) { return c >= '0' && c <= '9'; });
            const int replaced = numbered ? std::stoi(std::string(place.substr(0, 3))) : 0;
            if (!numbered || replaced < 1 || replaced > HelpLineCount)
                report(number, "is not NNN text with NNN a help line");
            else if (IsBlank(lines[static_cast<std::size_t>(replaced) - 1]) ||
                     std::find(HelpTopics.begin(), HelpTopics.end(), replaced) != HelpTopics.end())
                report(number, "takes the place of a blank line or a heading");
            if (numbered) line.remove_prefix(4);
        }
        if (line.size() > HelpWindowWidth)
            report(number, std::to_string(line.size()) + " characters, wider than the window");
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            if (!IsPrintableCp437(byte)) {
                report(number, "control byte " + std::to_string(byte) + " at column " +
                                   std::to_string(i + 1));
            } else if (const std::size_t run = Utf8SpelledCp437At(line.substr(i)); run > 0) {
                report(number, "UTF-8 text at column " + std::to_string(i + 1));
                i += run - 1;
            }
        }
    }

    // A topic's first line carries its heading, and a blank line ends the topic before it,
    // so a line added or removed above a topic shows as a misplaced heading.
    for (const int line : HelpTopics) {
        const auto topic = static_cast<std::size_t>(line);
        if (topic > lines.size()) continue;
        if (IsBlank(lines[topic - 1])) report(topic, "topic starts on a blank line");
        if (topic > 1 && !IsBlank(lines[topic - 2]))
            report(topic, "the line above the topic is not blank");
    }
    return problems;
}

// A well-formed help text: each topic's heading below a blank line, most other lines blank.
std::string WellFormedHelpFile() {
    std::vector<std::string> lines(HelpFileLines);
    for (const int topic : HelpTopics)
        lines[static_cast<std::size_t>(topic) - 1] = "TOPIC " + std::to_string(topic);
    lines[1] = std::string(HelpWindowWidth, 'x');
    lines[HelpFileLines - 1] = "the last line";
    lines[2] = "Box \xC9\xCD\xBB, rule \xC4\xB4, shade \xB0, accents \x82\x8A, nbsp \xFF";
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// Where line number (from 1) starts in a file built as above.
std::size_t LineOffset(const std::string& file, std::size_t number) {
    std::size_t offset = 0;
    for (std::size_t n = 1; n < number; ++n) offset = file.find("\r\n", offset) + 2;
    return offset;
}

TEST(HelpFileFormat, ShippedHelpFileKeepsItsFormat) {
    const std::string path = std::string(TAPOLOG_SOURCE_DIR) + "/help/Tapolog.Hlp";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << path;
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    const std::vector<std::string> problems = HelpFileProblems(file);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(HelpFileFormat, WellFormedTextPasses) {
    const std::vector<std::string> problems = HelpFileProblems(WellFormedHelpFile());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The file with text put in at a byte offset.
std::string Spliced(const std::string& file, std::size_t at, const std::string& text) {
    return file.substr(0, at) + text + file.substr(at);
}

struct BrokenFile {
    const char* name;
    std::string (*breakIt)(std::string file);
    const char* expected; // the start of the one problem reported
};

const BrokenFile BrokenFiles[] = {
    {"bare line feed", [](std::string f) { return Spliced(f, LineOffset(f, 4), "\n"); },
     "line 4: control byte 10 at column 1"},
    {"bare carriage return", [](std::string f) { return Spliced(f, LineOffset(f, 5), "\r"); },
     "line 5: control byte 13 at column 1"},
    {"last line without CR LF", [](std::string f) { return f.erase(f.size() - 2); },
     "line 177: does not end with CR LF"},
    {"a blank line after the help", [](std::string f) { return f + "\r\n"; },
     "line 178: the natural order's lines have no heading"},
    {"one line too few", [](std::string f) { return f.erase(LineOffset(f, 177)); },
     "176 lines instead of 177 and the natural order's"},
    {"a natural order's line without its number",
     [](std::string f) { return f + "NATURAL\r\n002 sorted\r\nsorted\r\n"; },
     "line 180: is not NNN text with NNN a help line"},
    {"a natural order's line beyond the help",
     [](std::string f) { return f + "NATURAL\r\n178 sorted\r\n"; },
     "line 179: is not NNN text with NNN a help line"},
    {"a natural order's line in the place of a heading",
     [](std::string f) { return f + "NATURAL\r\n001 sorted\r\n"; },
     "line 179: takes the place of a blank line or a heading"},
    {"a natural order's line wider than the window",
     [](std::string f) { return f + "NATURAL\r\n002 " + std::string(59, 'x') + "\r\n"; },
     "line 179: 59 characters, wider than the window"},
    {"59 characters", [](std::string f) { return Spliced(f, LineOffset(f, 2), "x"); },
     "line 2: 59 characters"},
    {"tab", [](std::string f) { return Spliced(f, LineOffset(f, 10), "\t"); },
     "line 10: control byte 9 at column 1"},
    {"NUL", [](std::string f) { return Spliced(f, LineOffset(f, 11), std::string(1, '\0')); },
     "line 11: control byte 0 at column 1"},
    {"DEL", [](std::string f) { return Spliced(f, LineOffset(f, 12), "\x7F"); },
     "line 12: control byte 127"},
    {"box character saved as UTF-8",
     [](std::string f) { return Spliced(f, LineOffset(f, 13), "\xE2\x95\x90"); },
     "line 13: UTF-8 text at column 1"},
    {"accent saved as UTF-8",
     [](std::string f) { return Spliced(f, LineOffset(f, 14), "caf\xC3\xA9"); },
     "line 14: UTF-8 text at column 4"},
    {"blank topic line",
     [](std::string f) { return f.replace(LineOffset(f, 117), 9, "         "); },
     "line 117: topic starts on a blank line"},
    {"text above a topic", [](std::string f) { return Spliced(f, LineOffset(f, 172), "more"); },
     "line 173: the line above the topic"},
};

void PrintTo(const BrokenFile& broken, std::ostream* out) {
    *out << broken.name;
}

class BrokenHelpFile : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenHelpFile, IsReported) {
    const std::vector<std::string> problems =
        HelpFileProblems(GetParam().breakIt(WellFormedHelpFile()));
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_TRUE(problems[0].starts_with(GetParam().expected)) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(HelpFileFormat, BrokenHelpFile, ::testing::ValuesIn(BrokenFiles),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
