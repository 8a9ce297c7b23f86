// The tape file: what it reads, what it refuses and where, what it keeps on a rewrite, and
// that a rewrite stopped at any call leaves the old file or the whole new one; the counter
// profiles against a deck's published figures; the dates.

#include "shelf/TapeFile.h"

#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(CounterProfile, ASixHourTapeMatchesThePublishedFigures) {
    const CounterProfile deck{CounterKind::Revolutions, 17900, 10.42};
    EXPECT_NEAR(deck.MinutesAt(1000), 151.8, 0.05);
    EXPECT_NEAR(deck.MinutesAt(1821), 360.0, 0.1);
    // The way back takes a rounded figure. Near 1000 one count is about 0.21 minutes, so the 0.035
    // minutes lost in writing 151.8 move the counter by under 0.2, within the half count allowed.
    EXPECT_NEAR(deck.CounterAt(151.8), 1000, 0.5);
    // No rounding comes between the two calls here, so the inverse has to return the counter
    // almost exactly, even beyond the 360 minute mark.
    EXPECT_NEAR(deck.CounterAt(deck.MinutesAt(2315)), 2315, 1e-6);
    EXPECT_EQ(deck.MinutesAt(0), 0);
}

// The readings come from a known profile, so the right constants are known beforehand and the
// error left over must be practically nothing.
TEST(CounterProfile, AFitFromExactReadingsGivesTheConstantsBack) {
    const CounterProfile deck{CounterKind::Revolutions, 17900, 10.42};
    const std::vector<CounterReading> readings = {
        {500, deck.MinutesAt(500)}, {1000, deck.MinutesAt(1000)}, {1821, deck.MinutesAt(1821)}};
    const auto fit = FitRevolutions(readings);
    ASSERT_TRUE(fit);
    // The tolerance is relative, a millionth of each constant, because a and b differ in size by
    // more than a thousand times.
    EXPECT_NEAR(fit->profile.a, 17900, 1e-6 * 17900);
    EXPECT_NEAR(fit->profile.b, 10.42, 1e-6 * 10.42);
    EXPECT_LT(fit->largestError, 1e-6);

    // Readings rounded to the minute: the fit stays close and says how far off it is.
    const std::vector<CounterReading> rounded = {{500, 62}, {1000, 152}, {1500, 270}, {1821, 360}};
    const auto rough = FitRevolutions(rounded);
    ASSERT_TRUE(rough);
    EXPECT_NEAR(rough->profile.MinutesAt(1000), 151.8, 1.0);
    // The lower bound matters as much as the upper one: rounded readings lie on no exact curve
    // (1500 gives 269.65, written as 270), so a reported error of nothing would be false.
    EXPECT_GT(rough->largestError, 0.01);
    EXPECT_LT(rough->largestError, 1.5);
}

// Two constants need two different counters with rising minutes. The same counter twice gives one
// equation only, and the falling pair solves to 1/a = -0.00015, a negative constant that no deck
// can have.
TEST(CounterProfile, ReadingsThatCannotFixTwoConstantsAreNoFit) {
    const std::vector<std::vector<CounterReading>> cases = {
        {},
        {{1000, 151.8}},
        {{1000, 151.8}, {1000, 152}},
        {{1000, 200}, {2000, 100}}, // minutes that fall as the counter rises
    };
    for (const auto& readings : cases) EXPECT_FALSE(FitRevolutions(readings)) << readings.size();
}

// Two parts are hours and minutes, a third is seconds, and a bare number is minutes: 1:02:03 is 60
// + 2 + 3/60 = 62.05. A part after a colon must stay below 60, and signs, empty parts and stray
// letters refuse the whole text.
TEST(CounterProfile, TimeCountersReadAsTheyAreShown) {
    const struct {
        const char* text;
        std::optional<double> minutes;
    } cases[] = {
        {"1:02:03", 62.05},
        {"1:02", 62.0},
        {"62", 62.0},
        {"0:00", 0.0},
        {"1:60", std::nullopt},
        {"", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"-5", std::nullopt},
        {"1::2", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto minutes = ParseTimeCounter(c.text);
        ASSERT_EQ(minutes.has_value(), c.minutes.has_value()) << c.text;
        // Where both sides are empty, -1 is compared with -1 and passes. The assertion before it
        // has already stopped the test if just one of them holds a value.
        EXPECT_NEAR(minutes.value_or(-1), c.minutes.value_or(-1), 1e-9) << c.text;
    }
    EXPECT_EQ(FormatTimeCounter(62.05), "1:03") << "the minute begun counts whole";
    EXPECT_EQ(FormatTimeCounter(62), "1:02");
    // The same text is read by the kind of the profile: a revolutions counter takes a plain
    // number, a time counter takes the colon form, and blanks around either are allowed.
    const CounterProfile deck{CounterKind::Revolutions, 17900, 10.42}, clock{CounterKind::Time};
    EXPECT_NEAR(CounterMinutes(deck, " 1000").value_or(-1), 151.835, 0.001);
    EXPECT_EQ(CounterMinutes(clock, "1:10 ").value_or(-1), 70);
    // A colon means nothing to a revolutions counter, so the reading is refused rather than cut
    // off at the 1.
    EXPECT_FALSE(CounterMinutes(deck, "1:10"));
    EXPECT_FALSE(CounterMinutes(clock, "n/a"));
}

// The shape is strict, four, two and two digits with hyphens, and the day must exist: 29 February
// is read for 2024, a leap year, and refused for 2027.
TEST(IsoDate, OnlyDatesOfTheCalendarAreRead) {
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"2027-01-02", true},  {"2024-02-29", true}, {"2027-02-29", false}, {"2027-1-02", false},
        {"2027-13-01", false}, {"20270102", false},  {"2027-01-0x", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(ParseIsoDate(c.text).has_value(), c.date) << c.text;
    // Eleven days lead from 20 to 31 December and the other three run into January, so both month
    // and year must carry. The next check counts the same span back.
    EXPECT_EQ(FormatIsoDate(AddDays({2026, 12, 20}, 14)), "2027-01-03");
    EXPECT_EQ(DaysBetween({2026, 12, 20}, {2027, 1, 3}), 14);
}

// Details with only a length and perhaps a kind; the other fields keep their defaults.
TapeDetails Sized(int length, std::string kind = {}) {
    TapeDetails facts;
    facts.length = length;
    facts.kind = std::move(kind);
    return facts;
}

// The sample mixes known keys with unknown ones at each level (owner, make, shelf-colour, mood),
// and writes dates both bare and quoted. The tests below depend on its labels, on its single
// returned loan and on the kind in small letters.
constexpr const char* Shelf = R"(# kept by hand
owner = "Robin"

[counters.deck]
kind = "revolutions"
a = 17900.0
b = 10.42
make = "a deck of its own"

[tapes."T-1"]
length = 360
kind = "vhs"
location = "Shelf 2, box 3"
counter = "deck"
shelf-colour = "red"

[[tapes."T-1".loans]]
to = "Anna"
since = 2026-11-01
due = "2026-11-15"
returned = 2026-11-10
mood = "happy"

[[tapes."T-1".copies]]
file = "/srv/tapes/T-1.mkv"
size = 1234
sha256 = "ab"
captured = 2026-12-24
)";

TEST(TapeFile, ReadsEveryKnownKey) {
    const TapeFile file = TapeFile::Parse(Shelf);
    EXPECT_EQ(file.Labels(), std::vector<std::string>{"T-1"});
    const auto tape = file.Tape("T-1");
    ASSERT_TRUE(tape);
    EXPECT_EQ(tape->length, 360);
    // The file says vhs; reading brings the kind to one spelling.
    EXPECT_EQ(tape->kind, "VHS");
    EXPECT_EQ(tape->location, "Shelf 2, box 3");
    EXPECT_EQ(tape->counter, "deck");
    ASSERT_EQ(tape->loans.size(), 1u);
    EXPECT_EQ(tape->loans[0].to, "Anna");
    // This date is quoted in the file, while the others are bare TOML dates; both forms must give
    // the same value.
    EXPECT_EQ(tape->loans[0].due, (IsoDate{2026, 11, 15}));
    // The loan has a returned date, so it is closed and the tape has no open loan to point at.
    EXPECT_FALSE(tape->loans[0].Open());
    EXPECT_EQ(tape->OpenLoan(), nullptr);
    ASSERT_EQ(tape->copies.size(), 1u);
    EXPECT_EQ(tape->copies[0].size, 1234u);
    EXPECT_EQ(tape->copies[0].captured, (IsoDate{2026, 12, 24}));
    EXPECT_FALSE(file.Tape("T-2"));
    const auto deck = file.Counter("deck");
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->a, 17900.0);
}

TEST(TapeFile, ARewriteKeepsTheKeysItDoesNotKnow) {
    TapeFile file = TapeFile::Parse(Shelf);
    // The details are a copy: the changes below reach the file only through SetTape, which must
    // merge them with the unknown keys still held there.
    TapeDetails tape = *file.Tape("T-1");
    tape.location = "Box 9";
    tape.notes.clear();
    // Without a returned date this second loan is the open one, which the check after the rewrite
    // looks for by name.
    tape.loans.push_back({"Bo", {2027, 1, 2}, IsoDate{2027, 1, 16}, std::nullopt});
    file.SetTape("T-1", tape);
    file.SetTape("T-2", Sized(240));
    file.SetCounter("clock", CounterProfile{CounterKind::Time});

    const std::string text = file.Text();
    for (const char* kept : {"owner = \"Robin\"", "shelf-colour = \"red\"", "mood = \"happy\"",
                             "make = \"a deck of its own\""})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " lost from\n" << text;
    // Reading the written text again proves that it is valid and complete, not merely that certain
    // strings occur in it.
    const TapeFile again = TapeFile::Parse(text);
    EXPECT_EQ(again.Labels(), (std::vector<std::string>{"T-1", "T-2"}));
    const auto back = again.Tape("T-1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->location, "Box 9");
    ASSERT_EQ(back->loans.size(), 2u);
    ASSERT_NE(back->OpenLoan(), nullptr);
    EXPECT_EQ(back->OpenLoan()->to, "Bo");
    EXPECT_EQ(again.Tape("T-2")->length, 240);
    EXPECT_EQ(again.Counter("clock")->kind, CounterKind::Time);
    // Written again unchanged, the text is the same: a rewrite does not drift.
    EXPECT_EQ(again.Text(), text);
}

// Where a value is wrong the column is that of the value, not the key: in length = "long" the
// quote stands at column 10. Rows whose expected start ends after the line number leave the column
// open.
TEST(TapeFile, AFaultIsOneLineNamingItsLineAndColumn) {
    const struct {
        const char* text;
        const char* starts;
        const char* says;
    } cases[] = {
        {"[tapes.\"T-1\"]\nlength = = 3\n", "Tapolog.Tap:2:", ""},
        {"[tapes.\"T-1\"]\nlength = \"long\"\n", "Tapolog.Tap:2:10: ", "length of tape T-1"},
        {"[tapes.\"T-1\"]\nlength = -4\n", "Tapolog.Tap:2:10: ", "length of tape T-1"},
        {"[tapes.\"T-1\"]\nkind = \"DVD\"\n", "Tapolog.Tap:2:8: ", "kind of tape T-1 is none of"},
        {"[tapes.\"T-1\"]\n[[tapes.\"T-1\".loans]]\nto = \"A\"\n",
         "Tapolog.Tap:2:", "has no since"},
        {"[tapes.\"T-1\"]\n[[tapes.\"T-1\".loans]]\nsince = 2027-02-30\n", "Tapolog.Tap:3:", ""},
        {"[tapes.\"T-1\"]\n[[tapes.\"T-1\".loans]]\nsince = \"soon\"\n",
         "Tapolog.Tap:3:9: ", "must be a date"},
        {"[counters.deck]\nkind = \"revolutions\"\na = 0\nb = 1\n",
         "Tapolog.Tap:3:5: ", "a of counter deck must be a number above 0"},
        {"[counters.deck]\nkind = \"wheels\"\n", "Tapolog.Tap:2:8: ", "revolutions or time"},
        {"tapes = 3\n", "Tapolog.Tap:1:9: ", "tapes must be a table"},
    };
    for (const auto& c : cases) {
        try {
            (void)TapeFile::Parse(c.text);
            // Reached only if the text was accepted. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "read: " << c.text;
        } catch (const TapeFileRefused& refused) {
            const std::string line = refused.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(line.rfind(c.starts, 0), 0u) << line;
            // An empty text is found in any line, so rows with nothing to say pass here.
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}

// Fails the nth call it is asked to make, of any kind.
class FailCall : public FileSystem {
  public:
    // Calls are counted from 1 across all the kinds overridden below. Closing is not among them,
    // so it is neither counted nor failed.
    explicit FailCall(int n) : n(n) {}
    int OpenAt(int d, const char* name, int flags, mode_t mode) override {
        // A failing call never reaches the real one, so it changes nothing on disk.
        return Fails() ? -1 : FileSystem::OpenAt(d, name, flags, mode);
    }
    ssize_t PWrite(int fd, const void* b, size_t c, off_t o) override {
        return Fails() ? -1 : FileSystem::PWrite(fd, b, c, o);
    }
    int FSync(int fd) override { return Fails() ? -1 : FileSystem::FSync(fd); }
    int FChmod(int fd, mode_t mode) override { return Fails() ? -1 : FileSystem::FChmod(fd, mode); }
    int RenameAt(int d, const char* from, const char* to) override {
        return Fails() ? -1 : FileSystem::RenameAt(d, from, to);
    }
    int made = 0;

  private:
    bool Fails() {
        // Only the nth call fails; later ones work again, which lets the saving code clean up
        // after the failure.
        if (++made != n) return false;
        errno = EIO;
        return true;
    }
    int n;
};

TEST(TapeFile, ARewriteStoppedAtAnyCallLeavesTheOldFileOrTheWholeNewOne) {
    const std::string old = Shelf;
    TapeFile changed = TapeFile::Parse(Shelf);
    changed.SetTape("T-9", Sized(180, "Betamax"));
    const std::string fresh = changed.Text();
    bool finished = false;
    // Each round fails one call later, until n lies past the last call and the save comes through.
    // The limit of 50 ends the loop if that never happens.
    for (int n = 1; !finished; ++n) {
        ASSERT_LT(n, 50);
        TempDir dir;
        // Each round starts from the old file in a directory of its own, so nothing left by one
        // failure can help or spoil the next.
        WriteFileBytes(dir.Path() / TapeFileName, old);
        OpenDirectory open(dir.Path());
        FailCall files(n);
        try {
            SaveTapeFile(files, open.fd, TapeFileName, changed);
            // Skipped when the save throws, so a FileError means another round and any other
            // exception fails the test.
            finished = true;
        } catch (const FileError&) {
        }
        const std::string now = ReadFileBytes(dir.Path() / TapeFileName);
        EXPECT_TRUE(now == old || now == fresh) << "call " << n;
        if (finished) {
            EXPECT_EQ(now, fresh) << "call " << n;
        }
        // The tape file must be alone after a failed save too: whatever was created on the way has
        // to be removed again.
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::set<std::string>{TapeFileName})
            << "call " << n;
    }
}

// A missing file is the normal first start and loads as no tapes, whereas a directory under that
// name is an error and must not be taken for an empty shelf.
TEST(TapeFile, NoFileIsAnEmptyShelfAndAFileOfOtherKindIsRefused) {
    TempDir dir;
    OpenDirectory open(dir.Path());
    EXPECT_TRUE(LoadTapeFile(SystemFileSystem(), open.fd, TapeFileName).Labels().empty());
    std::filesystem::create_directory(dir.Path() / TapeFileName);
    EXPECT_THROW(LoadTapeFile(SystemFileSystem(), open.fd, TapeFileName), TapeFileRefused);
}

// Stops the process for good, as a kill would (no clean-up), before its nth call.
class DieAt : public FileSystem {
  public:
    explicit DieAt(int n) : n(n) {}
    int OpenAt(int d, const char* name, int flags, mode_t mode) override {
        Point();
        return FileSystem::OpenAt(d, name, flags, mode);
    }
    ssize_t PWrite(int fd, const void* b, size_t c, off_t o) override {
        Point();
        return FileSystem::PWrite(fd, b, c, o);
    }
    int FSync(int fd) override {
        Point();
        return FileSystem::FSync(fd);
    }
    int FChmod(int fd, mode_t mode) override {
        Point();
        return FileSystem::FChmod(fd, mode);
    }
    // Closing counts here, unlike in FailCall, since a process can die before any call, including
    // one whose failure is not tried.
    int Close(int fd) override {
        Point();
        return FileSystem::Close(fd);
    }
    int RenameAt(int d, const char* from, const char* to) override {
        Point();
        return FileSystem::RenameAt(d, from, to);
    }

  private:
    void Point() {
        // _exit runs no destructors and no exit handlers, so nothing tidies up. Status 9 differs
        // from the 0 of a finished save and the 3 of an exception.
        if (++made == n) _exit(9);
    }
    int n, made = 0;
};

// The save runs in a child process that dies at call n, and the parent then inspects the
// directory. What the child wrote stays with the kernel after its death, so the parent sees the
// files just as the calls left them.
TEST(TapeFile, ARewriteKilledAtAnyCallLeavesTheOldFileOrTheWholeNewOne) {
    const std::string old = Shelf;
    TapeFile changed = TapeFile::Parse(Shelf);
    changed.SetTape("T-9", Sized(180, "Betamax"));
    const std::string fresh = changed.Text();
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 50);
        TempDir dir;
        WriteFileBytes(dir.Path() / TapeFileName, old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OpenDirectory open(dir.Path());
            DieAt files(n);
            try {
                SaveTapeFile(files, open.fd, TapeFileName, changed);
            } catch (...) {
                // An exception must not escape into the test framework's copy in the child; status
                // 3 tells the parent that the save did not finish.
                _exit(3);
            }
            // Leaving at once keeps the child from returning into the framework and running the
            // remaining tests a second time.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // False if a signal ended the child, so a crash is not mistaken for one of the planned
        // exits.
        ASSERT_TRUE(WIFEXITED(status));
        const std::string now = ReadFileBytes(dir.Path() / TapeFileName);
        EXPECT_TRUE(now == old || now == fresh) << "killed at call " << n;
        // Status 0 means that n lies past the last call: the save ran undisturbed, so the new text
        // must be there with nothing beside it, and the loop is done.
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(now, fresh);
            EXPECT_EQ(DirectoryEntries(dir.Path()), std::set<std::string>{TapeFileName});
            break;
        }
        // A kill leaves at most the new file of its own name beside the tape file.
        EXPECT_LE(DirectoryEntries(dir.Path()).size(), 2u) << "killed at call " << n;
    }
}

} // namespace
