// The command line as a shell user meets it: help, version, usage errors, -C.

#include "cli/Command.h"
#include "exchange/Formats.h"
#include "store/InventoryRecord.h"
#include "tests/cli/RunTapolog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the built program in throwaway directories and checks what a shell user sees: the exit
// status, standard output and standard error, which RunTapologIn hands back as a ProgramOutcome.
// Tests that run the program make a TempDir of their own, so nothing carries over from one test to
// the next; inside a test the cases may share a directory, and some build on what earlier ones
// left. Most cases are rows of argument strings, written with shell quoting. Where an exact status
// is asserted, 0 is work done, 1 is work that failed and 2 is a command line that is wrong.
TEST(CommandLine, HelpListsTheCommandsWithinEightyColumns) {
    TempDir dir;
    // The empty entry stands for the program itself. The names added below end in a blank, so that
    // appending the flag gives "list --help" for a command and plain "--help" for the program.
    std::vector<std::string> commands{""};
    for (const CommandEntry& entry : ShellCommands())
        commands.push_back(entry.name + std::string(" "));
    for (const std::string& command : commands) {
        for (const char* flag : {"--help", "-h"}) {
            const ProgramOutcome help = RunTapologIn(dir.Path(), command + flag);
            EXPECT_EQ(help.status, 0) << command << flag;
            EXPECT_TRUE(help.err.empty()) << help.err;
            std::istringstream lines(help.out);
            // The size is in bytes, so a character of several bytes would use up more than one of
            // the 80 columns.
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 80u) << command << "--help: " << line;
        }
    }
    const std::string help = RunTapologIn(dir.Path(), "--help").out;
    // The line end and two blanks before the name tie the match to the start of an entry, and the
    // blank after it keeps a name from being found as the beginning of a longer one.
    for (const CommandEntry& entry : ShellCommands())
        EXPECT_NE(help.find(std::string("\n  ") + entry.name + " "), std::string::npos)
            << entry.name;
    for (const char* expected : {"-C,--directory DIR", "-V,--version"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

// The lines of tapolog --help for export and import name every format of the table they take
// ("write every item as CSV, JSON, Tellico, dat or HTML").
TEST(CommandLine, ExportAndImportSayEveryFormatTheyTake) {
    // The first element spells out its pair type, from which the type of the list is deduced; the
    // second can then be a bare pair of braces.
    for (const auto& [name, use] :
         {std::pair<std::string, FormatUse>{"export", ExportUse}, {"import", ImportUse}}) {
        // The two ends come from separate calls, so ShellCommands() has to give the same range
        // each time. The name being looked for is a std::string, which makes the comparison one of
        // text and not of pointers.
        const auto entry = std::find_if(ShellCommands().begin(), ShellCommands().end(),
                                        [&](const CommandEntry& e) { return e.name == name; });
        // Stops here when the command is gone from the table, since the end iterator must not be
        // dereferenced below.
        ASSERT_NE(entry, ShellCommands().end()) << name;
        std::string summary = entry->summary;
        // The summary writes CSV or JSON where the format's name is csv or json, so it is lowered
        // before the search. The lambda takes an unsigned char because std::tolower is undefined
        // for negative values other than EOF.
        std::transform(summary.begin(), summary.end(), summary.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const std::string& format : FormatNames(use))
            EXPECT_NE(summary.find(format), std::string::npos) << name << ": " << format;
    }
}

// Each command's own help says which options of the whole line it takes too, and shows it
// used (every command of the table, those added later included).
TEST(CommandLine, EveryCommandsHelpShowsTheGlobalOptionsAndAnExample) {
    TempDir dir;
    for (const CommandEntry& entry : ShellCommands()) {
        SCOPED_TRACE(entry.name);
        const std::string help = RunTapologIn(dir.Path(), std::string(entry.name) + " --help").out;
        // Matches the heading, the line end and the first option as one string, so the indent and
        // the gap before "work in DIR" are part of what is checked.
        EXPECT_NE(help.find("Global options (before or after the command):\n"
                            "  -C,--directory DIR    work in DIR"),
                  std::string::npos)
            << help;
        // Must come before the lines below: making a std::string from a null pointer is undefined,
        // so a command without an example has to end the test here.
        ASSERT_NE(entry.example, nullptr);
        EXPECT_TRUE(std::string(entry.example).starts_with("tapolog "));
        EXPECT_NE(std::string(entry.example).find(std::string(" ") + entry.name),
                  std::string::npos);
        EXPECT_NE(help.find(std::string("Example:\n  ") + entry.example + "\n"), std::string::npos)
            << help;
        // The first and the last occurrence being the same place means there is exactly one. That
        // there is none at all is ruled out by the expectation before.
        EXPECT_EQ(help.find("Example:"), help.rfind("Example:")) << "one example, its own:\n"
                                                                 << help;
        // This sentence belongs to the program's own help and would mislead in the help of a
        // single command.
        EXPECT_EQ(help.find("Each command has its own --help"), std::string::npos) << help;
    }
}

// Comparing the whole output checks the version text and its single line end at once. The second
// half sends standard output to /dev/full, a Linux device that opens normally but fails writes
// with "no space left". Short output may sit in a buffer until the program ends, so the failure
// has to be noticed at the last flush too, and turned into status 1 with one line of error.
TEST(CommandLine, VersionIsOneLineAndAFailedWriteIsAFailure) {
    TempDir dir;
    for (const char* flag : {"--version", "-V"}) {
        const ProgramOutcome version = RunTapologIn(dir.Path(), flag);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "Tapolog v2.3b\n");
    }
    for (const char* arguments : {"--version", "--help", "export", "list --format csv"}) {
        // The third argument, the file for standard input, is left empty; the fourth names where
        // standard output goes.
        const ProgramOutcome full = RunTapologIn(dir.Path(), arguments, "", "/dev/full");
        EXPECT_EQ(full.status, 1) << arguments;
        EXPECT_EQ(LineCount(full.err), 1) << full.err;
        EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    }
}

// Each usage error is one line that names the argument at fault, with status 2.
TEST(CommandLine, UsageErrorsNameTheArgumentAtFault) {
    struct Case {
        const char* arguments;
        const char* blamed;
    };
    // The blamed text need not be what was typed: a bare -C is blamed as --directory, and import
    // without a file as FILE. The bytes E2 9C 93 are U+2713 and C3 88 are U+00C8; code page 437
    // has neither, so such a pattern is refused, the first of them also with -i.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"Tapolog.Dat", "Tapolog.Dat"},
        {"--help extra", "extra"},
        {"--version extra", "extra"},
        {"-v", "-v"},
        {"export --format xml", "xml"},
        {"export a.csv b.csv", "b.csv"},
        {"import", "FILE"},
        {"list --sort date", "date"},
        {"list --find title=Mars", "title=Mars"},
        {"list --find Mars", "Mars"},
        {"list --find 'show=\xE2\x9C\x93'", "\xE2\x9C\x93"},
        {"list --find 'show=CR\xC3\x88ME'", "CR\xC3\x88ME"},
        {"list -i --find 'show=\xE2\x9C\x93'", "\xE2\x9C\x93"},
        {"list --ignore-accents", "--find"},
        {"list --ignore-case", "--find"},
        {"print --format csv", "--format"},
        {"-C", "--directory"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments << ": " << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << c.arguments;
        EXPECT_EQ(LineCount(outcome.err), 1) << outcome.err;
        EXPECT_TRUE(outcome.err.starts_with("tapolog: ")) << outcome.err;
        EXPECT_NE(outcome.err.find(c.blamed), std::string::npos)
            << c.arguments << " should blame " << c.blamed << ": " << outcome.err;
    }
    // Checked once after the loop, because the cases share the directory: a word mistaken for a
    // file to open would have left it behind, whichever row did it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

// The whole line of each usage error: what was wrong and what was expected, in Tapolog's
// words, and the help of the command it was in.
TEST(CommandLine, UsageErrorsSpeakPlainly) {
    struct Case {
        const char* arguments;
        const char* line;
    };
    // The hint at the end follows the command reached: "-C" alone points to the program's help,
    // while "-C a list -C b" fails after list and points to list's. Shortened and one-letter
    // options are reported by their long names, as --so is as --sort and -i as --ignore-case. A
    // suggestion appears when a known word is near, as list is to lst, and is left out for
    // Tapolog.Dat. Control characters are shown as escapes, so the message stays on one line.
    const Case cases[] = {
        {"lst", "unknown command 'lst' (did you mean 'list'?); see 'tapolog --help'"},
        {"Tapolog.Dat", "unknown command 'Tapolog.Dat'; see 'tapolog --help'"},
        {"list --fromat csv",
         "unknown option '--fromat' (did you mean '--format'?); see 'tapolog list --help'"},
        {"list --f csv", "option '--f' is ambiguous: it may be --find or --format; see 'tapolog "
                         "list --help'"},
        {"import -x", "unknown option '-x'; see 'tapolog import --help'"},
        {"list --sort", "--sort needs FIELD; see 'tapolog list --help'"},
        {"list --sort date", "--sort takes one of show, episode, starring or label, not 'date'; "
                             "see 'tapolog list --help'"},
        {"list --so date", "--sort takes one of show, episode, starring or label, not 'date'; "
                           "see 'tapolog list --help'"},
        {"list --find title=x",
         "--find: 'title=x' is not FIELD=PATTERN with FIELD one of show, episode, date, "
         "starring, label, counter, length, phrases, comments or any; see 'tapolog list "
         "--help'"},
        {"list --order byte",
         "--order takes one of original or natural, not 'byte'; see 'tapolog list --help'"},
        {"-C", "-C (--directory) needs DIR; see 'tapolog --help'"},
        {"-C a list -C b", "-C (--directory) may be given only once; see 'tapolog list --help'"},
        {"list --format csv --format json",
         "--format may be given only once; see 'tapolog list --help'"},
        {"list --ignore-case=yes", "--ignore-case takes no value; see 'tapolog list --help'"},
        {"export a.csv b.csv", "unexpected argument 'b.csv'; see 'tapolog export --help'"},
        {"list --help extra", "unexpected argument 'extra'; see 'tapolog list --help'"},
        {"import", "import needs FILE; see 'tapolog import --help'"},
        {"list --ignore-accents --sort show",
         "--ignore-accents needs --find; see 'tapolog list --help'"},
        {"list -i", "--ignore-case needs --find; see 'tapolog list --help'"},
        // A quote would open a quoted field, a line end would end the row.
        {"export --delimiter '\"'", "--delimiter: '\"' is not one character to separate fields "
                                    "(tab for a tab); see 'tapolog export --help'"},
        {"import --delimiter ';;' in.csv",
         "--delimiter: ';;' is not one character to separate fields (tab for a tab); see "
         "'tapolog import --help'"},
        {"export --delimiter '\n'", "--delimiter: '\\x0a' is not one character to separate "
                                    "fields (tab for a tab); see 'tapolog export --help'"},
        {"import --delimiter '\r' in.csv",
         "--delimiter: '\\x0d' is not one character to separate fields (tab for a tab); see "
         "'tapolog import --help'"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.err, "tapolog: " + std::string(c.line) + "\n") << c.arguments;
    }
}

// A long option may be shortened to any prefix that no other option of the command shares.
TEST(CommandLine, UniquePrefixesOfLongOptionsAreTaken) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tapes");
    // One record with the letter m in each byte, so that any field printed from it is easy to
    // recognise.
    WriteFileBytes(dir.Path() / "tapes" / "Tapolog.Dat", std::string(RecordSize, 'm'));
    // The unshortened line sets the expected output, so the cases below need not repeat the
    // table's text. Its status is asserted first, as a failed run would give nothing to compare
    // with.
    const ProgramOutcome whole = RunTapologIn(dir.Path(), "--directory tapes list --format csv");
    ASSERT_EQ(whole.status, 0) << whole.err;
    // "--fo" is the shortest form that parts --format from --find, since "--f" is ambiguous. "--d"
    // works as long as list has no other long option beginning with d; adding one means changing
    // these rows.
    for (const char* arguments : {"--dir tapes list --form csv", "--d=tapes list --fo=csv",
                                  "list --forma csv --di tapes"}) {
        const ProgramOutcome shortened = RunTapologIn(dir.Path(), arguments);
        EXPECT_EQ(shortened.status, 0) << arguments << ": " << shortened.err;
        EXPECT_EQ(shortened.out, whole.out) << arguments;
    }
}

TEST(CommandLine, DirectoryOptionWorksBeforeAndAfterTheCommand) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tapes");
    WriteFileBytes(dir.Path() / "tapes" / "Tapolog.Dat", std::string(RecordSize, 'm'));
    for (const char* arguments : {"-C tapes export", "--directory tapes export", "export -C tapes",
                                  "--directory=tapes list --format csv"}) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments);
        EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
        // Fifty is the width of the show title, which this record fills with m. The top directory
        // has no data file, so finding them proves that the one in tapes was read.
        EXPECT_NE(outcome.out.find(std::string(50, 'm')), std::string::npos) << arguments;
    }
    // A file named on the command line is taken in that directory, as if started there.
    const ProgramOutcome exported = RunTapologIn(dir.Path(), "-C tapes export out.csv");
    EXPECT_EQ(exported.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "tapes" / "out.csv"));
    // Its summary names it as it is seen from here.
    EXPECT_NE(exported.err.find(" to tapes/out.csv: "), std::string::npos) << exported.err;

    // And a file that cannot be opened there is named as it was tried from here.
    for (const auto& [arguments, line] :
         {std::pair{"-C tapes import a/tapes.csv",
                    "tapolog: cannot open tapes/a/tapes.csv: No such file or directory\n"},
          {"export --directory=tapes/ a/out.csv",
           "tapolog: cannot create tapes/a/out.csv: No such file or directory\n"}}) {
        // The directory a is missing inside tapes, so both commands fail at opening. The second
        // row gives DIR with a slash at its end, which must not be doubled in the path shown.
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments);
        EXPECT_EQ(outcome.status, 1) << arguments;
        EXPECT_EQ(outcome.err, line) << arguments;
    }

    // A directory that does not exist is a failure of the work, status 1, and not a usage error.
    const ProgramOutcome missing = RunTapologIn(dir.Path(), "-C nowhere export");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(LineCount(missing.err), 1);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
}

// --quiet is the whole command line's as well as each command's own: before the command, after
// it, beside -C anywhere, the summary line is left out and the work is done all the same.
TEST(CommandLine, QuietWorksBeforeAndAfterTheCommand) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tapes");
    const struct {
        const char* arguments;
        bool quiet;
    } cases[] = {
        {"-C tapes import ../in.csv", false},      {"--quiet -C tapes import ../in.csv", true},
        {"-q import -C tapes ../in.csv", true},    {"-C tapes import ../in.csv --quiet", true},
        {"-C tapes export out.csv", false},        {"-C tapes -q export out.csv", true},
        {"--quiet export -C tapes out.csv", true}, {"export out.csv -C tapes -q", true},
    };
    // Counts the records that tapes/Tapolog.Dat should hold. The first four rows are imports that
    // add one apiece, so it climbs to 4 and stays there through the four exports.
    int items = 0;
    for (const auto& c : cases) {
        // A title of its own each time, so that no import warns of a duplicate.
        WriteFileBytes(dir.Path() / "in.csv", "Show Title\n" + std::string(c.arguments) + "\n");
        // The rows depend on their order: the first import creates the data file, which the
        // exports and the size check then need.
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), c.arguments);
        EXPECT_EQ(outcome.status, 0) << c.arguments << ": " << outcome.err;
        EXPECT_EQ(outcome.err.empty(), c.quiet) << c.arguments << ": " << outcome.err;
        if (std::string(c.arguments).find("import") != std::string::npos) ++items;
        // The size is checked for quiet rows as well, which shows that leaving out the summary did
        // not leave out the work. std::filesystem::file_size throws if the file is missing.
        EXPECT_EQ(std::filesystem::file_size(dir.Path() / "tapes" / "Tapolog.Dat"),
                  static_cast<std::uintmax_t>(items) * RecordSize)
            << c.arguments;
    }
    // A command that prints no summary takes it too.
    EXPECT_EQ(RunTapologIn(dir.Path(), "-q list -C tapes --format csv").status, 0);
}

// A directory that may be entered and written but not read is named, whichever way it is
// reached.
TEST(CommandLine, AnUnreadableDirectoryIsNamed) {
    TempDir top;
    const std::filesystem::path work = top.Path() / "work";
    std::filesystem::create_directory(work);
    // Opened to everybody so that the other user, under whom the program runs when the test is
    // root, can pass through to the directory inside.
    std::filesystem::permissions(top.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(work, std::filesystem::perms::all &
                                           ~(std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read));
    // Root reads every directory: the program runs as nobody then.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    for (const auto& [at, arguments] : {std::pair{work, "export"},
                                        {work, "list --sort label"},
                                        {work, "import -"},
                                        {top.Path(), "-C work export"},
                                        {top.Path(), "print -C work"}}) {
        // The last argument is a command put in front of the program to change the user; it is
        // empty when the test is not run by root.
        const ProgramOutcome outcome = RunTapologIn(at, arguments, "", "", user);
        EXPECT_EQ(outcome.status, 1) << arguments;
        // The message gives the full path in each row, whether the program was started in the
        // directory or sent there by -C.
        EXPECT_EQ(outcome.err, "tapolog: cannot read the working directory " + work.string() +
                                   ": Permission denied\n")
            << arguments;
    }
    std::filesystem::permissions(work, std::filesystem::perms::owner_all); // to be removed
}

// Without a command the program wants a terminal, which it does not have when its streams are
// captured. It must then fail with a message before creating a data file, either where it was
// started or in the directory given by -C. The exact status is left open.
TEST(CommandLine, WithoutATerminalItSaysSoAndTouchesNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tapes");
    for (const char* arguments : {"", "-C tapes"}) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments);
        EXPECT_NE(outcome.status, 0);
        EXPECT_TRUE(outcome.err.starts_with("tapolog: ")) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "tapes" / "Tapolog.Dat"));
    }
}

} // namespace
