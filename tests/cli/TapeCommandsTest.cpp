// tape, lend, return, loans and counter through the built program: what each shows and
// writes to the tape file beside the data file, and how each refuses, leaving the file as
// it was.

#include "shelf/IsoDate.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the commands that keep facts about the tapes themselves, following the tape file from one
// run to the next. A ShelfDir holds one directory with a data file of four items on T-1 and T-2;
// its Run starts the program there, and what a run writes to Tapolog.Tap is there for the
// following run. The order of the runs inside a test therefore matters: a loan has to exist before
// it can be returned, a counter profile before a tape can use it. Dates are counted from the
// current day, so loans fall due relative to the time of the run.
InventoryRecord Item(const std::string& show, const std::string& episode, const std::string& label,
                     const std::string& counter, const std::string& length) {
    return MakeRecord({{Field::ShowTitle, show},
                       {Field::EpisodeTitle, episode},
                       {Field::TapeLabel, label},
                       {Field::TapeCounter, counter},
                       {Field::LengthMin, length}});
}

// T-1's items are stored out of counter order, and one has neither counter nor length, so sorting
// and unknown lengths show up. Known minutes are 60 + 90 = 150 on T-1 and 30 on T-2. There is no
// tape file until a run or the test itself writes one.
struct ShelfDir {
    ShelfDir() {
        WriteFileBytes(dir.Path() / "Tapolog.Dat",
                       RecordBytes({Item("Southern Seas", "Two", "T-1", "1000", "60"),
                                    Item("Northern Skies", "Pilot", "T-1", "0000", "90"),
                                    Item("Loose End", "n/a", "T-1", "n/a", "n/a"),
                                    Item("Garden", "Spring", "T-2", "0010", "30")}));
    }
    // Takes no environment; a test that needs COLUMNS or TAPOLOG_TAPE_LENGTH calls RunTapologIn on
    // dir itself.
    ProgramOutcome Run(const std::string& arguments) const {
        return RunTapologIn(dir.Path(), arguments);
    }
    std::filesystem::path TapeFile() const { return dir.Path() / "Tapolog.Tap"; }
    // A missing file reads as empty text, so a before-and-after comparison also works when no tape
    // file exists yet.
    std::string TapeText() const {
        return std::filesystem::exists(TapeFile()) ? ReadFileBytes(TapeFile()) : "";
    }
    TempDir dir;
};

// The date plus days from now, as the program writes it; a negative number gives a past day. The
// :: is needed: without it the call would find this function first and recurse without end.
std::string Today(int plus = 0) {
    return FormatIsoDate(AddDays(::Today(), plus));
}

// No length is on file at first, so the default 120 applies and 150 used minutes give 30 over.
// With length=240 the same recordings leave 240 - 150 = 90 free. The kind is given in small
// letters and comes back in its listed spelling, S-VHS.
TEST(TapeCommand, ShowsTheRecordingsInCounterOrderAndTheTimeFree) {
    ShelfDir shelf;
    const auto shown = shelf.Run("tape T-1");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Length      120 minutes (not in the tape file)"), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("Used        150 minutes in 3 items, 1 of unknown length"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("Free        30 minutes over"), std::string::npos) << shown.out;
    const auto pilot = shown.out.find("Northern Skies / Pilot");
    const auto two = shown.out.find("Southern Seas / Two");
    const auto loose = shown.out.find("Loose End");
    // A text that is not found gives npos, the largest value. The two comparisons and the check
    // that loose is not npos together prove that all three are there and in order, the item
    // without a counter last.
    EXPECT_LT(pilot, two);
    EXPECT_LT(two, loose);
    EXPECT_NE(loose, std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(shelf.TapeFile())) << "looking writes nothing";

    ASSERT_EQ(shelf.Run("tape T-1 --set length=240 --set kind=s-vhs --set 'location=Box 3'").status,
              0);
    const auto json = nlohmann::json::parse(shelf.Run("tape T-1 --format json").out);
    EXPECT_EQ(json["length"], 240);
    EXPECT_EQ(json["free"], 90);
    EXPECT_EQ(json["kind"], "S-VHS");
    EXPECT_EQ(json["location"], "Box 3");
    ASSERT_EQ(json["recordings"].size(), 3u);
    EXPECT_EQ(json["recordings"][0]["show"], "Northern Skies");

    ASSERT_EQ(shelf.Run("tape T-1 --unset location").status, 0);
    EXPECT_EQ(shelf.TapeText().find("location"), std::string::npos) << shelf.TapeText();
}

// Setting something on an unused label is what makes the tape known; from then on it can be shown,
// with its full 180 minutes free.
TEST(TapeCommand, ALabelNoItemHasIsABlankTape) {
    ShelfDir shelf;
    ASSERT_EQ(shelf.Run("tape T-9 --set length=180 --set kind=Betamax").status, 0);
    const auto shown = shelf.Run("tape T-9");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Tape        T-9 (no recording)"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Free        180 minutes"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Betamax"), std::string::npos) << shown.out;
}

// Status 2 is for arguments that are wrong in themselves. The counter profile is status 1, because
// the request is well formed and fails on what the tape file holds.
TEST(TapeCommand, WrongSettingsAreRefusedAndWriteNothing) {
    const struct {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"tape T-1 --set colour=red", 2, "--set takes KEY=VALUE with a key of length, kind,"},
        {"tape T-1 --set length=0", 2, "--set length takes whole minutes from 1 to 9999"},
        {"tape T-1 --set length=2h", 2, "not '2h'"},
        {"tape T-1 --set kind=DVD", 2, "--set kind takes one of VHS, S-VHS"},
        {"tape T-1 --set kind=VHS --unset kind", 2, "--set and --unset both name kind"},
        {"tape T-1 --unset colour", 2, "--unset takes a key of"},
        {"tape n/a", 2, "names no tape"},
        {"tape T-1 --set counter=deck", 1, "no counter profile deck in Tapolog.Tap"},
    };
    for (const auto& c : cases) {
        // A new shelf for each case, so that a tape file written by one wrong setting cannot be
        // blamed on the next.
        ShelfDir shelf;
        const auto outcome = shelf.Run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(shelf.TapeFile())) << c.arguments;
    }
}

TEST(LoanCommands, LendReturnAndTheLoansOutstanding) {
    ShelfDir shelf;
    // Having no loan to list is status 1, the same answer as a search without a result.
    EXPECT_EQ(shelf.Run("loans").status, 1);
    const auto lent = shelf.Run("lend T-1 T-2 --to 'Anna B' --for 14");
    ASSERT_EQ(lent.status, 0) << lent.err;
    EXPECT_NE(lent.err.find("lent T-1, T-2 to Anna B, due " + Today(14)), std::string::npos)
        << lent.err;

    const auto loans = shelf.Run("loans --format json");
    ASSERT_EQ(loans.status, 0) << loans.err;
    const auto json = nlohmann::json::parse(loans.out);
    ASSERT_EQ(json["loans"].size(), 2u);
    EXPECT_EQ(json["loans"][0]["label"], "T-1");
    EXPECT_EQ(json["loans"][0]["to"], "Anna B");
    EXPECT_EQ(json["loans"][0]["since"], Today());
    EXPECT_EQ(json["loans"][1]["due"], Today(14));
    // The listing is narrowed to late loans; both are due in 14 days, so it comes out empty and
    // reports status 1.
    EXPECT_EQ(shelf.Run("loans --overdue").status, 1) << "nothing is past due yet";

    // Lent already: refused whole, the file as it was.
    const std::string before = shelf.TapeText();
    const auto again = shelf.Run("lend T-2 --to Bo");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("tape T-2 is lent to Anna B since " + Today()), std::string::npos)
        << again.err;
    EXPECT_EQ(shelf.TapeText(), before);
    // T-7 is on no item and has no entry in the tape file, so a mistyped label cannot create a
    // tape by being lent.
    EXPECT_EQ(shelf.Run("lend T-7 --to Bo").status, 1) << "a label nobody knows";
    EXPECT_EQ(shelf.TapeText(), before);

    ASSERT_EQ(shelf.Run("return T-1").status, 0);
    // The loan was closed by the run before, so there is nothing left to return.
    EXPECT_EQ(shelf.Run("return T-1").status, 1);
    const auto left = shelf.Run("loans");
    ASSERT_EQ(left.status, 0);
    EXPECT_EQ(LineCount(left.out), 2) << left.out;
    EXPECT_NE(left.out.find("T-2"), std::string::npos);

    // The history is kept: the returned loan stays in the file.
    const auto shown = shelf.Run("tape T-1");
    // The closed loan keeps its start and due dates and gains the day of return, which here is the
    // day it was lent.
    EXPECT_NE(shown.out.find("Was lent    to Anna B since " + Today() + ", due " + Today(14) +
                             ", returned " + Today()),
              std::string::npos)
        << shown.out;
}

TEST(LoanCommands, ALoanPastItsDueDateIsOverdue) {
    ShelfDir shelf;
    // A due date already past is accepted, which lets the test have a late loan at once instead of
    // waiting for one.
    ASSERT_EQ(shelf.Run("lend T-2 --to Cy --due " + Today(-3)).status, 0);
    const auto overdue = shelf.Run("loans --overdue");
    ASSERT_EQ(overdue.status, 0) << overdue.err;
    EXPECT_NE(overdue.out.find("overdue 3 days"), std::string::npos) << overdue.out;
    // T-2 is already lent, which alone would give status 1. Status 2 shows that the arguments are
    // judged first: February has no 30th day, and --due and --for both set the same date.
    EXPECT_EQ(shelf.Run("lend T-2 --to Cy --due 2027-02-30").status, 2);
    EXPECT_EQ(shelf.Run("lend T-2 --to Cy --due " + Today() + " --for 3").status, 2);
}

TEST(CounterCommand, AFitFromThreeExactReadingsGivesThePublishedConstants) {
    ShelfDir shelf;
    // Minutes of a six-hour tape's deck, A = 17900 and B = 10.42, to six places; 1821 is the
    // end of the tape.
    const auto fitted =
        shelf.Run("counter deck --revolutions 500=61.951125 1000=151.835212 1821=360.013764");
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    EXPECT_NE(fitted.err.find("A = 17900, B = 10.42"), std::string::npos) << fitted.err;
    ASSERT_EQ(shelf.Run("tape T-1 --set counter=deck").status, 0);
    const auto json = nlohmann::json::parse(shelf.Run("tape T-1 --format json").out);
    // Index 1 is the recording at counter 1000. The profile turns that into about 151.8 minutes,
    // and its length of 60 puts the end at 211.8.
    EXPECT_NEAR(json["recordings"][1]["start"].get<double>(), 151.8, 0.05);
    EXPECT_NEAR(json["recordings"][1]["end"].get<double>(), 211.8, 0.05);

    // One reading cannot settle two constants, and "abc" is no time: both are wrong arguments,
    // status 2. Readings that are well formed but run backwards, less time at a higher counter,
    // fail in the fit with status 1.
    EXPECT_EQ(shelf.Run("counter deck --revolutions 1000=150").status, 2);
    EXPECT_EQ(shelf.Run("counter deck --revolutions 1000=150 2000=100").status, 1);
    EXPECT_EQ(shelf.Run("counter deck --revolutions 1000=abc 2000=100").status, 2);
    EXPECT_EQ(shelf.Run("counter clock --time").status, 0);
    EXPECT_NE(shelf.Run("counter clock").out.find("clock: time"), std::string::npos);
}

// Reading and writing commands alike must stop at the faulty second line. A rewrite from a
// half-read file would lose what the user had typed, such as the key mine.
TEST(TapeFileOnDisk, ASyntaxErrorIsOneLineAndTheFileIsNeverOverwritten) {
    ShelfDir shelf;
    const std::string broken = "[tapes.\"T-1\"]\nlength = = 3\nmine = true\n";
    WriteFileBytes(shelf.TapeFile(), broken);
    for (const char* arguments : {"tape T-1", "tape T-1 --set kind=VHS", "lend T-1 --to A",
                                  "return T-1", "loans", "counter c --time"}) {
        const auto outcome = shelf.Run(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments;
        // rfind with position 0 matches at the very start or not at all, so the message has to
        // begin with the file and the line number.
        EXPECT_EQ(outcome.err.rfind("tapolog: Tapolog.Tap:2:", 0), 0u)
            << arguments << ": " << outcome.err;
        EXPECT_EQ(LineCount(outcome.err), 1) << outcome.err;
        EXPECT_EQ(shelf.TapeText(), broken) << arguments;
    }
}

// The unknown keys sit at three depths: the top level, a tape's table and an entry in its list of
// copies. A rewrite has to carry them over at all of them.
TEST(TapeFileOnDisk, KeysThisVersionDoesNotKnowSurviveARewrite) {
    ShelfDir shelf;
    WriteFileBytes(shelf.TapeFile(), "scanner = \"v2\"\n[tapes.\"T-1\"]\nshelf-colour = \"red\"\n"
                                     "[[tapes.\"T-1\".copies]]\nfile = \"/x.mkv\"\nchecked = 1\n");
    ASSERT_EQ(shelf.Run("lend T-1 --to Anna").status, 0);
    const std::string text = shelf.TapeText();
    // "Anna" is in the list to prove that the loan was written; without it, a file left untouched
    // would pass.
    for (const char* kept : {"scanner = \"v2\"", "shelf-colour = \"red\"", "checked = 1", "Anna"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
}

// The data file is moved away and a link left in its place. The tape file has to follow the data,
// or the same shelf opened through the link and directly would have two sets of loans.
TEST(TapeFileOnDisk, ItLivesBesideTheFileTheDataFileLinkLeadsTo) {
    ShelfDir shelf;
    TempDir elsewhere;
    std::filesystem::rename(shelf.dir.Path() / "Tapolog.Dat", elsewhere.Path() / "Tapolog.Dat");
    std::filesystem::create_symlink(elsewhere.Path() / "Tapolog.Dat",
                                    shelf.dir.Path() / "Tapolog.Dat");
    const auto lent = shelf.Run("lend T-1 --to Anna");
    ASSERT_EQ(lent.status, 0) << lent.err;
    EXPECT_FALSE(std::filesystem::exists(shelf.TapeFile()));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.Path() / "Tapolog.Tap"));
    EXPECT_NE(lent.err.find((elsewhere.Path() / "Tapolog.Tap").string()), std::string::npos)
        << lent.err;
}

// T-1 has 300 - 150 = 150 minutes free by the file, T-2 has no entry and falls back to 120 - 30 =
// 90, and T-9 is on no item, so its whole 180 are free. T-9 adds a row but nothing to the totals.
TEST(TapesWithTheTapeFile, LengthsBlankTapesAndWhatTheFileHoldsOfEach) {
    ShelfDir shelf;
    WriteFileBytes(shelf.TapeFile(), "[tapes.\"T-1\"]\nlength = 300\nkind = \"VHS\"\n"
                                     "location = \"Box 3\"\n"
                                     "[tapes.\"T-9\"]\nlength = 180\nkind = \"Hi8\"\n");
    ASSERT_EQ(shelf.Run("lend T-1 --to Bo --due " + Today(-1)).status, 0);
    // The file's lengths; a blank tape of its own row; the kind, loan and place beside them.
    const auto wide = RunTapologIn(shelf.dir.Path(), "tapes", "", "", "COLUMNS=120");
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(wide.out,
              "Tape        Items  Minutes  No length  Last counter  Length  Free       Kind      "
              "Lent to           Location\n"
              "T-1             3      150          1  1000             300  150        VHS       "
              "Bo (overdue)      Box 3\n"
              "T-2             1       30          0  0010             120  90\n"
              "T-9             0        0          0                   180  180        Hi8\n"
              "Total           4      180          1\n");
    // In 80 columns, as much of them as fits.
    const auto narrow = RunTapologIn(shelf.dir.Path(), "tapes", "", "", "COLUMNS=80");
    EXPECT_NE(narrow.out.find("T-9             0        0          0                   180  180"
                              "        Hi8\n"),
              std::string::npos)
        << narrow.out;
    // Kind still fits into the narrow table; the columns after it are dropped whole rather than
    // wrapped onto another line.
    for (const std::string line : {"Lent to", "Box 3"})
        EXPECT_EQ(narrow.out.find(line), std::string::npos) << narrow.out;

    // A length on the command line still wins; the variable is the default of the others.
    const auto given = RunTapologIn(shelf.dir.Path(), "tapes --length 'T-1=100' --format json", "",
                                    "", "TAPOLOG_TAPE_LENGTH=60");
    const auto json = nlohmann::json::parse(given.out)["tapes"];
    ASSERT_EQ(json.size(), 3u);
    // Three sources in order of rank: the command line gives T-1 100 over the file's 300, the file
    // gives T-9 its 180 over the variable, and the variable's 60 is left for T-2, which has no
    // length elsewhere.
    EXPECT_EQ(json[0]["length"], 100);
    EXPECT_EQ(json[1]["length"], 60);
    EXPECT_EQ(json[2]["length"], 180);
    EXPECT_EQ(json[0]["loan"]["overdue"], true);
    EXPECT_EQ(json[0]["kind"], "VHS");

    const auto csv = shelf.Run("tapes --format csv");
    // The blank tape has no last counter and no last show, so those two fields are empty while its
    // counts are 0.
    EXPECT_NE(csv.out.find("T-9,0,0,0,,,180,180,0,Hi8,,,,,,\r\n"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("T-1,3,150,1,1000,Southern Seas,300,150,0,VHS,Box 3,,Bo," + Today(-1) +
                           ",yes,\r\n"),
              std::string::npos)
        << csv.out;

    // The blank tape has room; T-1 has an item of unknown length.
    const auto room = shelf.Run("tapes --room 100");
    ASSERT_EQ(room.status, 0) << room.err;
    // T-2 has 90 minutes free, short of the 100 asked for. The dash says that no recording
    // precedes the free part of T-9.
    EXPECT_EQ(room.out, "Tape         Free  After counter  Recording there\n"
                        "T-9           180  -\n");
}

// The place to wind to is the end of the last recording, turned back into what that tape's own
// counter shows. The profiles go into the file first, since setting counter=deck is refused while
// no such profile exists.
TEST(TapesWithTheTapeFile, RoomSaysWhereToWindOnATapeWithACounterProfile) {
    ShelfDir shelf;
    WriteFileBytes(shelf.TapeFile(),
                   "[counters.deck]\nkind = \"revolutions\"\na = 17900\nb = 10.42\n"
                   "[counters.clock]\nkind = \"time\"\n"
                   "[tapes.\"T-2\"]\nlength = 360\ncounter = \"clock\"\n");
    // T-1's last recording starts at counter 1000 (151.8 minutes) and runs 60 minutes.
    ASSERT_EQ(shelf.Run("tape T-1 --set counter=deck --set length=360").status, 0);
    // T-1 has an item of unknown length: take it off the tape so that its room is known.
    WriteFileBytes(shelf.dir.Path() / "Tapolog.Dat",
                   RecordBytes({Item("Southern Seas", "Two", "T-1", "1000", "60"),
                                Item("Northern Skies", "Pilot", "T-1", "0000", "90"),
                                Item("Garden", "Spring", "T-2", "0010", "30")}));
    const auto room = shelf.Run("tapes --room 60");
    ASSERT_EQ(room.status, 0) << room.err;
    // T-1's last recording ends at 151.835 + 60 = 211.835 minutes. Counter 1269 stands for 211.749
    // and 1270 for 211.987, so 1270 is the first whole count past the end. T-2 counts in time: ten
    // minutes in plus 30 recorded is 0:40.
    EXPECT_EQ(room.out, "Tape         Free  After counter  Recording there\n"
                        "T-1           210  1000           wind to counter 1270, after Southern "
                        "Seas\n"
                        "T-2           330  0010           wind to counter 0:40, after Garden\n");
    const auto json = nlohmann::json::parse(shelf.Run("tapes --room 60 --format json").out);
    EXPECT_EQ(json["tapes"][0]["wind_to"], "1270");
}

// Copied stores the path, size and SHA-256 of a file, and verify compares the files with those
// entries later. The four files start out identical, so any difference in the report comes from
// what the test does to them in between.
TEST(CopyCommands, VerifyFindsAChangedByteAChangedSizeAndAMissingFile) {
    ShelfDir shelf;
    std::string bytes;
    for (int i = 0; i < 3'000'000; ++i) bytes += static_cast<char>(i * 31 % 256);
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"})
        WriteFileBytes(shelf.dir.Path() / name, bytes);
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"}) {
        const auto copied = shelf.Run(std::string("copied T-1 ") + name + " --deck VCR");
        ASSERT_EQ(copied.status, 0) << copied.err;
    }
    // Recorded again, a file's entry is brought up to date rather than repeated.
    ASSERT_EQ(shelf.Run("copied T-1 a.mkv --captured 2026-12-24").status, 0);
    const auto json = nlohmann::json::parse(shelf.Run("tape T-1 --format json").out);
    // Still four entries after five runs. The last one gave only a capture date, and the deck from
    // the first run is kept beside it.
    ASSERT_EQ(json["copies"].size(), 4u);
    // The name was given relative to the directory but is stored as a full path, so verify does
    // not depend on where it is started.
    EXPECT_EQ(json["copies"][0]["file"], (shelf.dir.Path() / "a.mkv").string());
    EXPECT_EQ(json["copies"][0]["size"], 3'000'000);
    EXPECT_EQ(json["copies"][0]["captured"], "2026-12-24");
    EXPECT_EQ(json["copies"][0]["deck"], "VCR");
    EXPECT_EQ(json["copies"][0]["sha256"].get<std::string>().size(), 64u);
    EXPECT_EQ(shelf.Run("verify").status, 0);

    std::string flipped = bytes;
    // One bit changes and the size stays 3,000,000, so nothing but the hash can reveal it.
    flipped[1'234'567] ^= 1;
    WriteFileBytes(shelf.dir.Path() / "b.mkv", flipped);
    WriteFileBytes(shelf.dir.Path() / "c.mkv", bytes + "x");
    std::filesystem::remove(shelf.dir.Path() / "d.mkv");
    const auto verified = shelf.Run("verify T-1");
    EXPECT_EQ(verified.status, 1);
    const std::string at = shelf.dir.Path().string() + "/";
    // The longer c.mkv is reported by its size and the altered b.mkv by its hash. One changed or
    // missing copy is enough for status 1.
    EXPECT_EQ(verified.out, "good     T-1  " + at + "a.mkv\n" + "changed  T-1  " + at +
                                "b.mkv (another SHA-256)\n" + "changed  T-1  " + at +
                                "c.mkv (3,000,001 bytes, was 3,000,000)\n" + "missing  T-1  " + at +
                                "d.mkv\n");
    EXPECT_NE(verified.err.find("4 copies: 1 good, 2 changed, 1 missing"), std::string::npos)
        << verified.err;

    const auto none = shelf.Run("verify T-2");
    // A tape without copies is not reported as good: nothing was checked, so the status is 1.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("tape T-2 has no copy"), std::string::npos) << none.err;
    const std::string before = shelf.TapeText();
    EXPECT_EQ(shelf.Run("copied T-1 nothing-here.mkv").status, 1);
    EXPECT_EQ(shelf.Run("copied T-1 .").status, 1) << "a directory is no copy";
    EXPECT_EQ(shelf.Run("copied T-7 a.mkv").status, 1) << "a label nobody knows";
    EXPECT_EQ(shelf.TapeText(), before);
}

TEST(TapeFileOnDisk, InfoCountsTheTapesTheLoansAndThoseOverdue) {
    ShelfDir shelf;
    // While there is no tape file, info leaves the line out instead of showing zeros.
    EXPECT_EQ(shelf.Run("info").out.find("Tape file"), std::string::npos) << "none yet";
    ASSERT_EQ(shelf.Run("lend T-1 --to Anna --due " + Today(-2)).status, 0);
    ASSERT_EQ(shelf.Run("lend T-2 --to Bo --for 3").status, 0);
    ASSERT_EQ(shelf.Run("tape T-9 --set kind=Hi8").status, 0);
    const auto text = shelf.Run("info");
    ASSERT_EQ(text.status, 0) << text.err;
    // The tapes counted are the entries in the tape file: T-1 and T-2 got theirs by being lent,
    // T-9 by its kind. The overdue loan is also one of the two lent.
    EXPECT_NE(text.out.find("Tape file   " + shelf.TapeFile().string() +
                            ", 3 tapes, 2 lent, 1 overdue\n"),
              std::string::npos)
        << text.out;
    const auto json = nlohmann::json::parse(shelf.Run("info --format json").out)["tape_file"];
    EXPECT_EQ(json["tapes"], 3);
    EXPECT_EQ(json["lent"], 2);
    EXPECT_EQ(json["overdue"], 1);

    WriteFileBytes(shelf.TapeFile(), "[tapes.\"T-1\"\n");
    const auto broken = shelf.Run("info");
    EXPECT_EQ(broken.status, 0) << "info tells, it does not refuse";
    EXPECT_NE(broken.out.find(", not readable: Tapolog.Tap:1:"), std::string::npos) << broken.out;
}

// The three entries differ in what they bring: T-1 has a kind and a place, T-2 a kind and a loan,
// T-3 a loan alone. Each of these is reason enough for an entry in the tape file, hence the count
// of 3.
TEST(TapeFileOnDisk, AnImportKeepsWhatItsFileTellsOfTheTapes) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "videos.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                   " <collection title=\"Videos\" type=\"3\">\n"
                   "  <fields><field name=\"_default\"/></fields>\n"
                   "  <entry id=\"1\"><title>Northern Skies</title><medium>VHS</medium>"
                   "<labels><label>T-1</label></labels><location>Shelf 3</location></entry>\n"
                   "  <entry id=\"2\"><title>Garden</title><medium>Betamax</medium>"
                   "<labels><label>T-2</label></labels></entry>\n"
                   "  <entry id=\"3\"><title>Harbour</title>"
                   "<labels><label>T-3</label></labels></entry>\n"
                   " </collection>\n"
                   " <borrowers>\n"
                   "  <borrower name=\"Anna B\" uid=\"b1\">\n"
                   "   <loan uid=\"l1\" entryRef=\"2\" loanDate=\"2026-12-01\" "
                   "dueDate=\"2026-12-15\"/>\n"
                   "   <loan uid=\"l2\" entryRef=\"3\" loanDate=\"2026-12-20\"/>\n"
                   "  </borrower>\n"
                   " </borrowers>\n"
                   "</tellico>\n");
    const auto imported = RunTapologIn(dir.Path(), "import videos.xml");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("; 3 tapes' kind, place or loan kept in Tapolog.Tap"),
              std::string::npos)
        << imported.err;
    const auto tapes = nlohmann::json::parse(RunTapologIn(dir.Path(), "tapes --format json").out);
    ASSERT_EQ(tapes["tapes"].size(), 3u);
    EXPECT_EQ(tapes["tapes"][0]["kind"], "VHS");
    EXPECT_EQ(tapes["tapes"][0]["location"], "Shelf 3");
    EXPECT_EQ(tapes["tapes"][1]["kind"], "Betamax");
    // The borrowers' loans, each on the tape of the entry it names.
    const auto loans = nlohmann::json::parse(RunTapologIn(dir.Path(), "loans --format json").out);
    ASSERT_EQ(loans["loans"].size(), 2u) << loans.dump();
    // A loan names an entry by its id, not a tape: entryRef 2 leads to Garden and so to label T-2,
    // entryRef 3 to Harbour and T-3.
    EXPECT_EQ(loans["loans"][0]["label"], "T-2");
    EXPECT_EQ(loans["loans"][0]["to"], "Anna B");
    EXPECT_EQ(loans["loans"][0]["since"], "2026-12-01");
    EXPECT_EQ(loans["loans"][0]["due"], "2026-12-15");
    EXPECT_EQ(loans["loans"][1]["label"], "T-3");
    EXPECT_EQ(loans["loans"][1]["since"], "2026-12-20");
    EXPECT_EQ(RunTapologIn(dir.Path(), "loans --overdue").status, 0);
    // --check writes nothing, the tape file neither.
    TempDir checked;
    // The check runs in a directory of its own, because the first one already has a tape file from
    // the real import.
    std::filesystem::copy_file(dir.Path() / "videos.xml", checked.Path() / "videos.xml");
    EXPECT_EQ(RunTapologIn(checked.Path(), "import --check videos.xml").status, 0);
    EXPECT_FALSE(std::filesystem::exists(checked.Path() / "Tapolog.Tap"));
}

// T-2 is counted through its item although the file has no entry for it, and T-9 through the file
// although no item is on it.
TEST(TapesWithTheTapeFile, StatsCountsTheBlankTapesAndTheTimeFreeOnEveryTape) {
    ShelfDir shelf;
    WriteFileBytes(shelf.TapeFile(),
                   "[tapes.\"T-1\"]\nlength = 300\n[tapes.\"T-9\"]\nlength = 180\n");
    const auto json = nlohmann::json::parse(shelf.Run("stats --format json").out);
    EXPECT_EQ(json["tapes"], 2) << "the tapes the items are on";
    EXPECT_EQ(json["blank_tapes"], 1);
    // T-1 gives 300 - 150, T-2 the default 120 - 30, and T-9 its whole length. T-1's item of
    // unknown length does not keep the tape out of this sum, though it does keep it out of the
    // --room listing.
    EXPECT_EQ(json["free"], 150 + 90 + 180);
    const auto text = shelf.Run("stats --length 'T-9=70'");
    EXPECT_NE(text.out.find("Blank tapes           1\n"), std::string::npos) << text.out;
    // The option replaces the file's 180 for T-9 by 70, so the sum is 150 + 90 + 70 = 310 minutes.
    EXPECT_NE(text.out.find("Free on the tapes     5 h 10 min\n"), std::string::npos) << text.out;
}

} // namespace
