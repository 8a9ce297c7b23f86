/*
 * Checks the help text's way from bytes to numbered lines, and the search for the file that holds
 * it. The splitting tests feed bytes to ParseHelpText, or piece by piece to HelpLineReader, and
 * compare the outcome through ExpectLines. The search tests build candidate directories in the
 * run's own directory, name them in helpSearchPath and run LoadHelpText over a WatchedFiles, which
 * records opens, counts bytes and fails on request. The last tests cover the lines that replace
 * others in the natural order.
 */
#include "help/HelpText.h"
#include "platform/Errors.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/TestRun.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Lines that must hold the given text; every other line must be empty.
void ExpectLines(const std::vector<std::string>& lines, const std::map<int, std::string>& wanted,
                 const std::string& what) {
    // Line n is kept at index n, so the list has one element more than there are lines, and
    // element 0 is not compared. The ASSERT leaves only this helper, before the loop could index
    // past a short list.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(HelpLineCount + 1)) << what;
    for (int n = 1; n <= HelpLineCount; ++n) {
        const auto found = wanted.find(n);
        EXPECT_EQ(lines[static_cast<std::size_t>(n)], found == wanted.end() ? "" : found->second)
            << what << ", line " << n;
    }
}

// One input and the lines it must give, keyed by line number from 1. Lines not named must come out
// empty.
struct SplitCase {
    const char* what;
    std::string bytes;
    std::map<int, std::string> lines;
};

std::string AllBytesButLineEnds() {
    std::string bytes;
    // The counter is an int because a char could not reach 256 to end the loop. The result has 254
    // bytes, NUL among them.
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n') bytes.push_back(static_cast<char>(c));
    return bytes;
}

const std::vector<SplitCase>& SplitCases() {
    static const std::vector<SplitCase> cases{
        {"empty file", "", {}},
        {"CR LF line ends", "one\r\ntwo\r\n", {{1, "one"}, {2, "two"}}},
        {"LF line ends", "one\ntwo\n", {{1, "one"}, {2, "two"}}},
        {"a lone CR ends a line", "one\rtwo\r\nthree", {{1, "one"}, {2, "two"}, {3, "three"}}},
        {"CR CR LF is two line ends", "one\r\r\ntwo", {{1, "one"}, {3, "two"}}},
        {"LF CR is two line ends", "one\n\rtwo", {{1, "one"}, {3, "two"}}},
        {"last line without a line end", "one\r\ntwo", {{1, "one"}, {2, "two"}}},
        {"empty lines keep their numbers", "\r\n\r\nthree\r\n", {{3, "three"}}},
        {"blanks kept",
         "  two blanks before, one after \r\n",
         {{1, "  two blanks before, one after "}}},
        {"every other byte kept as it is",
         AllBytesButLineEnds() + "\r\nnext",
         {{1, AllBytesButLineEnds().substr(0, HelpLineLimit)}, {2, "next"}}},
        {"long line cut, the next one whole",
         std::string(HelpLineLimit + 40, 'x') + "\r\nshort\r\n",
         {{1, std::string(HelpLineLimit, 'x')}, {2, "short"}}},
        {"a line of exactly the limit",
         std::string(HelpLineLimit, 'y') + "\n",
         {{1, std::string(HelpLineLimit, 'y')}}},
    };
    return cases;
}

TEST(HelpLineSplit, LinesAndLineEnds) {
    for (const SplitCase& c : SplitCases()) ExpectLines(ParseHelpText(c.bytes), c.lines, c.what);
}

// A file arrives in pieces of any size, a CR LF perhaps split between two of them.
TEST(HelpLineSplit, PiecesOfAnySizeGiveTheSameLines) {
    for (const SplitCase& c : SplitCases()) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
            std::vector<std::string> lines(HelpLineCount + 1);
            HelpLineReader reader(lines);
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                reader.Feed(std::string_view(c.bytes).substr(at, piece));
            // Tells the reader that no more bytes come; only then is a last line without a line
            // end sure to be complete.
            reader.Finish();
            ExpectLines(lines, c.lines,
                        std::string(c.what) + " in pieces of " + std::to_string(piece));
        }
    }
}

TEST(HelpLineSplit, OnlyTheFirst177LinesAreRead) {
    const std::vector<std::string> lines = ParseHelpText(NumberedHelpText(200));
    std::map<int, std::string> wanted;
    for (int n = 1; n <= HelpLineCount; ++n) wanted[n] = "Line " + std::to_string(n);
    ExpectLines(lines, wanted, "200-line file");

    std::vector<std::string> fed(HelpLineCount + 1);
    HelpLineReader reader(fed);
    reader.Feed(NumberedHelpText(176));
    EXPECT_FALSE(reader.Full());
    reader.Feed("Line 177");
    EXPECT_FALSE(reader.Full()); // the last line may go on in the next piece
    reader.Feed("\r\n");
    EXPECT_TRUE(reader.Full());
    reader.Feed("more\r\n");
    EXPECT_EQ(fed[HelpLineCount], "Line 177");
}

TEST(HelpLineSplit, FewerLinesLeaveTheRestEmpty) {
    std::map<int, std::string> wanted;
    for (int n = 1; n <= 20; ++n) wanted[n] = "Line " + std::to_string(n);
    ExpectLines(ParseHelpText(NumberedHelpText(20)), wanted, "20-line file");
}

// Counts the bytes read and can make chosen calls fail.
class WatchedFiles : public FileSystem {
  public:
    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        // Recorded before the refusal is looked up, so refused opens are in the list too.
        opened.push_back(name);
        // count looks without inserting, whereas refuse[name] would add an entry for each path
        // asked about. The key must be the very path passed to the open.
        if (refuse.count(name)) {
            errno = refuse[name];
            return -1;
        }
        return FileSystem::OpenAt(directory, name, flags, mode);
    }
    ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
        // Any value but 0 makes every read fail with that errno, while opens go on working.
        if (readError) {
            errno = readError;
            return -1;
        }
        const ssize_t got = FileSystem::PRead(fd, buffer, count, offset);
        // A failed read returns -1, which would become a huge number as a size_t, so only positive
        // results are added.
        if (got > 0) bytesRead += static_cast<std::size_t>(got);
        return got;
    }
    std::map<std::string, int> refuse; // path -> errno of its open
    int readError = 0;
    std::size_t bytesRead = 0;
    std::vector<std::string> opened;
};

struct HelpSearch : ::testing::Test {
    WatchedFiles files; // outlives the run, which closes its files through it
    TestRun run;

    // Makes a directory inside the run's own and returns its path. It does not join the search
    // until the test puts it in helpSearchPath.
    std::filesystem::path Candidate(const std::string& name) {
        const std::filesystem::path directory = run.dir.Path() / name;
        std::filesystem::create_directory(directory);
        return directory;
    }
    // Builds a program over the watched files and sets the file name itself, because StartUp is
    // not run here. The reference points into that program, so it must not be used once
    // run.tapolog is reset.
    HelpState& Load() {
        Tapolog& t = run.Make(files);
        t.help.HelpFileName = "Tapolog.Hlp";
        LoadHelpText(t);
        return t.help;
    }
};

TEST_F(HelpSearch, FirstCandidateHoldingARegularFileWins) {
    const auto nothing = Candidate("nothing");
    const auto directory = Candidate("directory");
    std::filesystem::create_directory(directory / "Tapolog.Hlp");
    const auto pipe = Candidate("pipe");
    // Opening a pipe that has no writer blocks by default, so the search would hang here if it
    // opened the candidate in the ordinary way.
    ASSERT_EQ(mkfifo((pipe / "Tapolog.Hlp").c_str(), 0644), 0);
    const auto refused = Candidate("refused");
    WriteHelpFile(refused, "refused\r\n");
    // The file exists and has text; only the errno given here keeps it out. File permissions would
    // not do for this, as they do not stop root.
    files.refuse[(refused / "Tapolog.Hlp").string()] = EACCES;
    const auto good = Candidate("good");
    WriteHelpFile(good, "good\r\n");
    const auto later = Candidate("later");
    WriteHelpFile(later, "later\r\n");
    run.helpSearchPath = {
        run.dir.Path() / "absent", nothing, directory, pipe, refused, good, later};

    const HelpState& help = Load();
    EXPECT_TRUE(help.HelpAvailable);
    ExpectLines(help.HelpLines, {{1, "good"}}, "search");
    // The last open being the good file shows that the search ended there and did not go on to the
    // later one.
    EXPECT_EQ(files.opened.back(), (good / "Tapolog.Hlp").string());
}

TEST_F(HelpSearch, RelativeCandidatesAreTakenFromTheWorkingDirectory) {
    WriteHelpFile(run.dir.Path(), "here\r\n");
    run.helpSearchPath = {"."};
    const HelpState& help = Load();
    EXPECT_TRUE(help.HelpAvailable);
    EXPECT_EQ(help.HelpLines[1], "here");
}

TEST_F(HelpSearch, NoCandidateLeavesTheHelpUnavailableAndEmpty) {
    const auto empty = Candidate("empty");
    run.helpSearchPath = {empty, run.dir.Path() / "absent"};
    // Load is not used because the old values have to be set between Make and LoadHelpText. Both
    // the flag and the line must be cleared when nothing is found.
    Tapolog& t = run.Make(files);
    t.help.HelpFileName = "Tapolog.Hlp";
    t.help.HelpAvailable = true;
    t.help.HelpLines[5] = "left from before";
    LoadHelpText(t);
    EXPECT_FALSE(t.help.HelpAvailable);
    ExpectLines(t.help.HelpLines, {}, "no help file");
}

TEST_F(HelpSearch, AnEmptyFileIsAnEmptyHelpText) {
    WriteHelpFile(run.dir.Path(), "");
    run.helpSearchPath = {run.dir.Path()};
    const HelpState& help = Load();
    // An empty file still counts as found, unlike a search without any file, although the lines
    // are the same in both cases.
    EXPECT_TRUE(help.HelpAvailable);
    ExpectLines(help.HelpLines, {}, "empty file");
}

// One enormous line (a gigabyte of NUL, sparse on disk) is read in bounded pieces and
// only so far: the line keeps its first bytes and the start-up goes on.
TEST_F(HelpSearch, AnEnormousLineIsReadOnlyAsFarAsTheBound) {
    const std::filesystem::path file = WriteHelpFile(run.dir.Path(), "");
    // Growing the file fills it with zeros and no line end, so the reader never becomes full and
    // only the read limit can end the loop.
    std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
    run.helpSearchPath = {run.dir.Path()};
    const HelpState& help = Load();
    EXPECT_TRUE(help.HelpAvailable);
    ExpectLines(help.HelpLines, {{1, std::string(HelpLineLimit, '\0')}}, "enormous line");
    EXPECT_LE(files.bytesRead, HelpReadLimit);
}

TEST_F(HelpSearch, ReadingStopsAfterLine177) {
    const std::string text = NumberedHelpText(177);
    const std::filesystem::path file = WriteHelpFile(run.dir.Path(), text);
    std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
    run.helpSearchPath = {run.dir.Path()};
    const HelpState& help = Load();
    EXPECT_EQ(help.HelpLines[HelpLineCount], "Line 177");
    EXPECT_LT(files.bytesRead, text.size() + 8192);
}

TEST_F(HelpSearch, AReadFailureIsAFileError) {
    WriteHelpFile(run.dir.Path(), NumberedHelpText());
    run.helpSearchPath = {run.dir.Path()};
    // The open succeeds and the read fails. A refused open sends the search on to the next
    // candidate, but a failed read must end it with an error.
    files.readError = EIO;
    try {
        Load();
        // Reached only if Load returns without throwing.
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file, (run.dir.Path() / "Tapolog.Hlp").string());
        EXPECT_EQ(error.operation, "read");
        EXPECT_EQ(error.error, EIO);
    }
}

TEST_F(HelpSearch, StartUpLoadsTheHelpFileNamedAfterTheProgram) {
    WriteHelpFile(run.dir.Path(), NumberedHelpText());
    run.helpSearchPath = {run.dir.Path()};
    // HelpFileName is left alone here, since StartUp has to set it before the search.
    run.Make(files);
    StartUp(*run.tapolog);
    EXPECT_EQ(run.tapolog->help.HelpFileName, "Tapolog.Hlp");
    EXPECT_TRUE(run.tapolog->help.HelpAvailable);
    EXPECT_EQ(run.tapolog->help.HelpLines[100], "Line 100");
}

// The build puts the shipped help file beside the executable, where the search finds it.
TEST_F(HelpSearch, TheShippedFileIsFoundBesideTheExecutable) {
    run.helpSearchPath = {run.dir.Path() / "absent",
                          std::filesystem::path(TAPOLOG_EXECUTABLE).parent_path()};
    const HelpState& help = Load();
    // Stops here if nothing was found, so that the comparisons below do not bury the real cause.
    ASSERT_TRUE(help.HelpAvailable);
    const std::vector<std::string> shipped = ParseHelpText(
        ReadFileBytes(std::filesystem::path(TAPOLOG_SOURCE_DIR) / "help/Tapolog.Hlp"));
    EXPECT_EQ(help.HelpLines, shipped);
    EXPECT_EQ(help.HelpLines[1], "WELCOME TO TAPOLOG");
    EXPECT_FALSE(help.HelpLines[HelpLineCount].empty());
}

// The lines after the help text's put their text in the place of the help lines they name.
TEST(HelpLineSplit, NaturalOrderLinesTakeThePlaceOfTheLinesTheyName) {
    std::vector<std::string> lines = ParseHelpText(NumberedHelpText());
    TakeNaturalOrderLines(lines, {"NATURAL ORDER", "002 two", "177 last", "004 ", "3 three", "005",
                                  "178 beyond", "000 none", "0x6 hex", "", "002 again"});
    std::vector<std::string> expected = ParseHelpText(NumberedHelpText());
    expected[2] = "again";
    expected[177] = "last";
    expected[4] = "";
    EXPECT_EQ(lines, expected);
}

// A run in the natural order shows the shipped help file's lines for that order in their
// places; one in the original order its first 177 lines as they are.
TEST_F(HelpSearch, TheNaturalOrderShowsItsOwnLinesOfTheShippedFile) {
    const std::string file =
        ReadFileBytes(std::filesystem::path(TAPOLOG_SOURCE_DIR) / "help/Tapolog.Hlp");
    const std::vector<std::string> shipped = ParseHelpText(file);
    run.helpSearchPath = {std::filesystem::path(TAPOLOG_SOURCE_DIR) / "help"};
    // The order must be set before LoadHelpText, which picks the lines by it; that is why Load is
    // not used for this run.
    run.Make(files).list.Order = ListOrder::Natural;
    run.tapolog->help.HelpFileName = "Tapolog.Hlp";
    LoadHelpText(*run.tapolog);
    const std::vector<std::string>& natural = run.tapolog->help.HelpLines;
    ASSERT_EQ(natural.size(), shipped.size());
    EXPECT_EQ(natural[36], "Episode Title, Starring or Tape Label/#. Sorting takes");
    EXPECT_EQ(natural[44], "not count, blanks do. An empty pattern lists every item.");
    // A line that the natural order does not name keeps its original text.
    EXPECT_EQ(natural[35], shipped[35]);

    // Ends the first program before the second is made. From here on, natural refers to a list
    // that is gone.
    run.tapolog.reset();
    EXPECT_EQ(Load().HelpLines, shipped) << "the original order";
}

} // namespace
