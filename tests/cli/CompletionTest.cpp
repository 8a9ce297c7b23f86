// The bash completion: commands, their options and the field names, as bash offers them.

#include "catalogue/MatchList.h"
#include "cli/CommandLineDefinition.h"
#include "exchange/Formats.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Runs the completion function in a real bash and compares the words it offers with the expected
// ones. OfferedIn writes a script that sets the variables bash would set, calls the function and
// returns its replies, sorted, each followed by a space; Offered does the same in an empty
// directory, for lines where files play no part. Two tests hold their expected words here, the
// other two build them from the program's own tables, so a change to a table shows up if the shell
// script does not follow. A test must check that this file can be read before it calls either
// function, because the script sources it.
constexpr const char* BashCompletion = "/usr/share/bash-completion/bash_completion";

// What the completion offers for the command line typed so far (ending where the cursor is),
// typed in the directory.
std::string OfferedIn(const std::filesystem::path& directory, const std::string& line) {
    TempDir dir;
    const std::filesystem::path script = dir.Path() / "complete.sh";
    WriteFileBytes(script,
                   std::string("source ") + BashCompletion +
                       "\nsource '" TAPOLOG_BINARY_DIR "/completion/tapolog'\n"
                       "COMP_LINE='" +
                       line +
                       "'\nCOMP_POINT=${#COMP_LINE}\n"
                       // Outside a real completion compopt refuses to run.
                       "compopt() { :; }\n"
                       // bash breaks words at '=' too, giving it a word of its own.
                       "read -ra COMP_WORDS <<< \"${COMP_LINE//=/ = }\"\n"
                       "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                       "_tapolog\nprintf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '\n");
    const std::string out = (dir.Path() / "out").string();
    const std::string command =
        "cd '" + directory.string() + "' && bash '" + script.string() + "' >'" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFileBytes(out);
}

std::string Offered(const std::string& line) {
    TempDir dir;
    return OfferedIn(dir.Path(), line);
}

// The words as the test prints what bash offers: sorted, each followed by a blank.
std::string AsOffered(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) text += word + " ";
    return text;
}

std::string EveryCommand() {
    std::vector<std::string> names;
    for (const CommandEntry& entry : ShellCommands()) names.push_back(entry.name);
    return AsOffered(names);
}

TEST(BashCompletion, OffersCommandsOptionsAndFieldNames) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    struct Case {
        const char* line;
        const char* offered;
    };
    const std::string commands = EveryCommand();
    // The lists themselves are checked against the tables below; these are the ways of
    // typing that reach them.
    const Case cases[] = {
        {"tapolog ", commands.c_str()},
        {"tapolog li", "list "},
        {"tapolog -C /tmp ", commands.c_str()},
        {"tapolog tapes", "tapes "},
        {"tapolog duplicates --by show,e", "show,episode "},
        {"tapolog duplicates --by=la", "label "},
        {"tapolog list --columns show,l", "show,label show,length "},
        {"tapolog --v", "--version "},
        {"tapolog list --sort=st", "starring "},
        {"tapolog print --find=st", "starring= "},
        {"tapolog export --format=j", "json "},
        {"tapolog --directory=x list --ignore-c", "--ignore-case "},
        {"tapolog -C list ", commands.c_str()},           // a directory named list
        {"tapolog list --format csv --co", "--columns "}, // options after a value
    };
    for (const Case& c : cases) EXPECT_EQ(Offered(c.line), c.offered) << c.line;
}

// A file argument is completed where the command will look for it: under -C DIR, in DIR.
TEST(BashCompletion, CompletesFilesInTheDirectoryOfDashC) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    // Both file names begin with 'o', so the one offered tells which directory was searched.
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tapes");
    WriteFileBytes(dir.Path() / "tapes" / "old-tapes.csv", "");
    WriteFileBytes(dir.Path() / "other.csv", "");
    // The name comes without "tapes/", as the command will look it up from inside that directory.
    EXPECT_EQ(OfferedIn(dir.Path(), "tapolog -C tapes import o"), "old-tapes.csv ");
    EXPECT_EQ(OfferedIn(dir.Path(), "tapolog import --directory tapes o"), "old-tapes.csv ");
    EXPECT_EQ(OfferedIn(dir.Path(), "tapolog import o"), "other.csv ");
}

// Each command's --format completes to the format table's names for it, no more, no less.
TEST(BashCompletion, OffersTheFormatTablesFormatsForEachCommand) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    const std::pair<const char*, FormatUse> commands[] = {
        {"export", ExportUse}, {"import", ImportUse}, {"list", ListUse}};
    for (const auto& [command, use] : commands) {
        // The script sorts what it offers, so the names are sorted too and their order in the
        // table does not matter.
        std::vector<std::string> names = FormatNames(use);
        std::sort(names.begin(), names.end());
        std::string expected;
        for (const std::string& name : names) expected += name + " ";
        EXPECT_EQ(Offered(std::string("tapolog ") + command + " --format "), expected) << command;
    }
}

// Every command completes to its options as the command line defines them, and every option
// that allows only a few values to those values, commands added later included.
TEST(BashCompletion, OffersEveryCommandsOptionsAndTheirValues) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    const auto line = DefineCommandLine();
    for (const auto& [command, shellCommand] : line->commands) {
        const std::string name = command->get_name();
        std::vector<std::string> options{"--directory"};
        for (const CLI::Option* option : command->get_options()) {
            if (!option->nonpositional()) continue;
            for (const std::string& longName : option->get_lnames()) {
                options.push_back("--" + longName);
                const std::span<const std::string> values = line->choices.Of(*option);
                if (values.empty()) continue;
                EXPECT_EQ(Offered("tapolog " + name + " --" + longName + " "),
                          AsOffered({values.begin(), values.end()}))
                    << name << " --" << longName;
            }
        }
        EXPECT_EQ(Offered("tapolog " + name + " --"), AsOffered(options)) << name;
    }
}

// --sort completes to the shell names the field table gives the sort menu's fields, --find
// to every field's and any.
TEST(BashCompletion, OffersTheFieldTablesShellNamesForEachMenu) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    const auto offered = [](auto menu, const std::string& suffix) {
        std::vector<std::string> names;
        for (const ListField& field : menu) names.push_back(RowOf(field.field).shellName + suffix);
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    };
    EXPECT_EQ(Offered("tapolog list --sort "), offered(SortListFields, ""));
    std::vector<std::string> every, finds = {"any="};
    for (const FieldRow& row : FieldTable) every.push_back(row.shellName);
    for (const FieldRow& row : FieldTable) finds.push_back(row.shellName + std::string("="));
    EXPECT_EQ(Offered("tapolog print --find "), AsOffered(finds));
    EXPECT_EQ(Offered("tapolog duplicates --by "), AsOffered(every));
}

} // namespace
