// The manual page: groff renders it without a warning in an ASCII locale and in UTF-8 (each
// code page 437 glyph it shows has an ASCII fallback), SEE ALSO names every page the text
// refers to, and its lists of commands, fields and values are the tables'.

#include "catalogue/MatchList.h"
#include "catalogue/SortedList.h"
#include "cli/CommandLineDefinition.h"
#include "store/InventoryRecord.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(ManualPage, RendersWithoutWarningsInAnAsciiAndAUtf8Locale) {
    // The rendering needs man itself, so a machine without it skips the test and does not fail it.
    if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is missing (package man-db)";
    TempDir dir;
    for (const char* locale : {"C", "C.UTF-8"}) {
        const std::string out = (dir.Path() / "out").string();
        const std::string err = (dir.Path() / "err").string();
        // -l renders the built page from its path, not an installed one, and MANWIDTH fixes the
        // line width whatever terminal runs the test.
        const std::string command = std::string("LANG=") + locale + " LC_ALL=" + locale +
                                    " MANWIDTH=80 man --warnings -l '" TAPOLOG_BINARY_DIR
                                    "/tapolog.1' >'" +
                                    out + "' 2>'" + err + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << locale;
        // Formatter warnings arrive on standard error and need not change the exit status, so the
        // empty error file is checked besides the zero above.
        EXPECT_EQ(ReadFileBytes(err), "") << locale;
        const std::string page = ReadFileBytes(out);
        EXPECT_NE(page.find("tapolog - keep an inventory"), std::string::npos) << locale;
        if (std::string(locale) == "C") {
            // The cast matters where char is signed: a byte such as 0xE2 would be negative there
            // and pass as below 0x80.
            EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << page;
        }
    }
}

TEST(ManualPage, SeeAlsoNamesEveryPageTheTextRefersTo) {
    const std::string page = ReadFileBytes(TAPOLOG_SOURCE_DIR "/doc/tapolog.1.in");
    // The newline in front ties the match to a heading at the start of a line.
    const auto seeAlso = page.find("\n.SH SEE ALSO\n");
    ASSERT_NE(seeAlso, std::string::npos);
    // A reference is set as ".BR name (1)" or "\fBname\fR(1)".
    const std::regex reference(R"((?:^\.BR (\S+) \((\d)\))|(?:\\fB([^\\]+)\\f[RP]\((\d)\)))",
                               std::regex::multiline);
    // Groups 1 and 2 hold the name and section of the .BR form, 3 and 4 those of the \fB form, so
    // ".BR screen (1)" gives "screen(1)" either way.
    const auto references = [&](std::string text) {
        std::set<std::string> pages;
        for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
            pages.insert((*it)[1].matched ? (*it)[1].str() + "(" + (*it)[2].str() + ")"
                                          : (*it)[3].str() + "(" + (*it)[4].str() + ")");
        return pages;
    };
    const std::set<std::string> inText = references(page.substr(0, seeAlso));
    const std::set<std::string> listed = references(page.substr(seeAlso));
    // The check runs one way: SEE ALSO may list pages that the text does not mention.
    for (const std::string& name : inText) EXPECT_TRUE(listed.count(name)) << name;
    for (const char* name : {"screen(1)", "tmux(1)", "lp(1)"})
        EXPECT_TRUE(listed.count(name)) << name;
}

std::vector<std::string> PageLines() {
    std::istringstream page(ReadFileBytes(TAPOLOG_SOURCE_DIR "/doc/tapolog.1.in"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(page, line);) lines.push_back(line);
    return lines;
}

// The arguments of a request line (".BR show \", \" episode"): words, or quoted text.
std::vector<std::string> Arguments(const std::string& line) {
    std::vector<std::string> arguments;
    std::size_t at = line.find(' ');
    while (at != std::string::npos && at < line.size()) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        const bool quoted = line[at] == '"';
        const std::size_t end = quoted ? line.find('"', at + 1) : line.find(' ', at);
        arguments.push_back(line.substr(at + quoted, end == std::string::npos ? std::string::npos
                                                                              : end - at - quoted));
        at = end == std::string::npos ? end : end + quoted;
    }
    return arguments;
}

// Every list of field names the page sets in bold, "show, episode ... and comments", over
// as many .BR and .RB lines as it runs: its names in order.
std::vector<std::vector<std::string>> FieldLists() {
    std::vector<std::vector<std::string>> lists;
    bool continued = false;
    for (const std::string& line : PageLines()) {
        const bool alternating = line.starts_with(".BR ") || line.starts_with(".RB ");
        if (!alternating) {
            continued = false;
            continue;
        }
        const std::vector<std::string> arguments = Arguments(line);
        const std::size_t firstBold = line.starts_with(".BR ") ? 0 : 1;
        std::vector<std::string> bold;
        for (std::size_t i = firstBold; i < arguments.size(); i += 2) bold.push_back(arguments[i]);
        if (!continued) {
            if (bold.empty() || bold.front() != "show") continue;
            lists.emplace_back();
        }
        lists.back().insert(lists.back().end(), bold.begin(), bold.end());
        // A line that ends between two names goes on in the next.
        const std::string& last = arguments.back();
        continued = (arguments.size() - firstBold) % 2 == 0 &&
                    (last == ", " || last == " and " || last == " or ");
    }
    return lists;
}

std::vector<std::string> ShellNames(std::span<const ListField> fields) {
    std::vector<std::string> names;
    for (const ListField& field : fields) names.push_back(RowOf(field.field).shellName);
    return names;
}

// Each list of fields is the table's: every field (which --columns and --find take) or
// those the sort offers, in their order; a field added to the table and left out of a list
// fails.
TEST(ManualPage, ItsListsOfFieldsAreTheFieldTables) {
    std::vector<std::string> every;
    for (const FieldRow& row : FieldTable) every.push_back(row.shellName);
    const std::map<std::string, std::vector<std::string>> kinds = {
        {"every field", every},
        {"the sort's", ShellNames(SortListFields)},
    };
    std::set<std::string> seen;
    for (const std::vector<std::string>& list : FieldLists()) {
        std::string found;
        for (const auto& [kind, names] : kinds)
            if (list == names) found = kind;
        std::string shown;
        for (const std::string& name : list) shown += name + " ";
        EXPECT_FALSE(found.empty()) << "a list of fields that is none of the table's: " << shown;
        seen.insert(found);
    }
    for (const auto& [kind, names] : kinds) EXPECT_TRUE(seen.count(kind)) << kind;
}

// The synopsis has a line for every command of the table, in its order, each with the
// values its --format allows; and each command is described under its own name.
TEST(ManualPage, TheSynopsisShowsEveryCommandAndItsFormats) {
    const std::vector<std::string> lines = PageLines();
    const auto description = std::find(lines.begin(), lines.end(), ".SH DESCRIPTION");
    ASSERT_NE(description, lines.end());
    std::vector<std::string> commands;
    std::map<std::string, std::vector<std::string>> formats;
    for (auto line = lines.begin(); line + 1 < description; ++line) {
        if (*line == ".IR dir ]" && (line + 1)->starts_with(".B "))
            commands.push_back(line[1].substr(3));
        if (*line == ".RB [ \\-\\-format" && !commands.empty())
            for (const std::string& word : Arguments(line[1]))
                if (word != "|" && word != "]") formats[commands.back()].push_back(word);
    }
    const auto line = DefineCommandLine();
    std::vector<std::string> expected;
    for (const auto& [command, shellCommand] : line->commands) {
        const std::string name = command->get_name();
        expected.push_back(name);
        const CLI::Option* format = command->get_option_no_throw("--format");
        const std::span<const std::string> values =
            format ? line->choices.Of(*format) : std::span<const std::string>();
        EXPECT_EQ(formats[name], std::vector<std::string>(values.begin(), values.end())) << name;
        EXPECT_NE(std::find(description, lines.end(), ".B tapolog " + name), lines.end())
            << name << " is described nowhere";
    }
    EXPECT_EQ(commands, expected);
}

} // namespace
