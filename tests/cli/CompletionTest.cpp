// The bash completion: commands, their options and the field names, as bash offers them.

#include "catalogue/MatchList.h"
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
    // The script and its output live in a directory of their own, so they are never offered as
    // files of the directory under test.
    TempDir dir;
    const std::filesystem::path script = dir.Path() / "complete.sh";
    // The line is put between single quotes, so it must not contain one. For "tapolog " the words
    // are "tapolog" and an empty one, and the cursor is on word 1. For "tapolog list --sort=" they
    // are "tapolog", "list", "--sort" and "=", with the cursor on word 3; no empty word is added,
    // as the typed line does not end in a space. When nothing is offered the result is a single
    // space, not an empty string, since printf still prints one line.
    WriteFileBytes(script,
                   std::string("source ") + BashCompletion +
                       "\nsource '" TAPOLOG_SOURCE_DIR "/cli/completion/tapolog'\n"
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
    // Error output goes to the same file, so a complaint from bash shows up as a difference in the
    // words offered.
    const std::string command =
        "cd '" + directory.string() + "' && bash '" + script.string() + "' >'" + out + "' 2>&1";
    // The status is that of the script's last command, tr, so it tells whether the script ran at
    // all; a failure inside the completion shows in the text instead. ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFileBytes(out);
}

std::string Offered(const std::string& line) {
    TempDir dir;
    return OfferedIn(dir.Path(), line);
}

TEST(BashCompletion, OffersCommandsOptionsAndFieldNames) {
    // Skipping ends only the test it stands in, so each test repeats this check.
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    struct Case {
        const char* line;
        const char* offered;
    };
    // After '=' only the value is offered, because bash treats it as a separate word: "--by=la"
    // gives "label". In a comma list the whole word is replaced, so "show,e" gives "show,episode"
    // with the first name kept. Fields for --find end in '=' because a value has to follow.
    const Case cases[] = {
        {"tapolog ", "duplicates export import info list print stats tapes "},
        {"tapolog l", "list "},
        {"tapolog -C /tmp ", "duplicates export import info list print stats tapes "},
        {"tapolog t", "tapes "},
        {"tapolog tapes --", "--directory --format --help --length --room "},
        {"tapolog tapes --format ", "csv json text "},
        {"tapolog stats --format ", "json text "},
        {"tapolog duplicates --by ",
         "comments counter date episode label length phrases show starring "},
        {"tapolog duplicates --by show,e", "show,episode "},
        {"tapolog duplicates --by=la", "label "},
        {"tapolog --v", "--version "},
        {"tapolog list --",
         "--columns --directory --find --format --help --ignore-accents --ignore-case --sort "},
        {"tapolog import --",
         "--check --delimiter --directory --encoding --format --help --map --quiet "
         "--skip-duplicates --strict --transliterate --truncate "},
        {"tapolog list --sort ", "episode label show starring "},
        {"tapolog print --find ", "comments= date= episode= label= phrases= show= starring= "},
        {"tapolog list --format ", "csv json table text tsv "},
        {"tapolog export --format ", "csv dat html json tellico "},
        {"tapolog list --sort=", "episode label show starring "},
        {"tapolog print --find=st", "starring= "},
        {"tapolog export --format=j", "json "},
        {"tapolog --directory=x list --ignore-c", "--ignore-case "},
        {"tapolog -C list ",
         "duplicates export import info list print stats tapes "}, // a directory named list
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

// --sort and --find complete to the shell names the field table gives the menus' fields.
TEST(BashCompletion, OffersTheFieldTablesShellNamesForEachMenu) {
    if (::access(BashCompletion, R_OK) != 0)
        GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
    // The menu is an auto parameter so that one lambda serves both menus, whatever their types.
    // Each field is looked up with RowOf for its shell name, and the suffix is added before
    // sorting.
    const auto offered = [](auto menu, const std::string& suffix) {
        std::vector<std::string> names;
        for (const ListField& field : menu) names.push_back(RowOf(field.field).shellName + suffix);
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    };
    EXPECT_EQ(Offered("tapolog list --sort "), offered(SortListFields, ""));
    EXPECT_EQ(Offered("tapolog print --find "), offered(MatchListFields, "="));
}

} // namespace
