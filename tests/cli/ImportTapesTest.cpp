// What an import's file tells of its items' tapes, kept in the tape file: the first item of
// a tape tells of it, what the tape file holds already stays, and nothing of it fails the
// import.

#include "cli/ImportTapes.h"
#include "shelf/TapeFile.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the shelving of imported tape facts against a real temporary directory and checks the tape
// file it leaves and the warnings it returns. Told builds one item's facts and Shelf hands a list
// of them over, so each test is seed, shelve, then compare. The tape file persists between Shelve
// calls on one Shelf, and the repeat at the end of the first test depends on what the first call
// wrote.
ItemTapeFacts Told(std::size_t item, std::string label, TapeFacts facts) {
    return {item, std::move(label), std::move(facts)};
}

// A directory whose data file holds one record. No tape file is made here, so a test that needs
// one writes it before calling Shelve.
struct Shelf {
    Shelf() { WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({MakeRecord({})})); }
    std::filesystem::path TapeFile() const { return dir.Path() / TapeFileName; }
    ShelvedTapes Shelve(const std::vector<ItemTapeFacts>& facts) const {
        const OpenDirectory open(dir.Path());
        return ShelveTapeFacts(SystemFileSystem(), open.fd, facts, "films.gcs");
    }
    TempDir dir;
};

TEST(ImportTapes, TheFirstItemOfATapeTellsOfItAndTheTapeFileKeepsWhatItHas) {
    Shelf shelf;
    WriteFileBytes(shelf.TapeFile(), "[tapes.\"T-3\"]\nlocation = \"Box 9\"\nmine = 1\n");
    // Item numbers count from 0 here and from 1 in the warnings. The spaces around the first label
    // must not make it another tape, or item 1 would raise no conflict.
    const ShelvedTapes shelved = shelf.Shelve({
        Told(0, " T-1 ", {"vhs", "Shelf 2", "Anna", "2026-12-01", "15/12/2026"}),
        Told(1, "T-1", {"S-VHS", "", "", "", ""}),
        Told(2, "T-2", {"DVD", "Attic", "", "", ""}),
        Told(3, "T-3", {"Betamax", "Shelf 1", "", "", ""}),
        Told(4, "n/a", {"VHS", "Loft", "", "", ""}),
    });
    // T-2 counts although its medium is refused, since its place is kept; T-3 counts because it
    // gains a kind.
    EXPECT_EQ(shelved.tapes, 3);
    ASSERT_EQ(shelved.warnings.size(), 3u);
    EXPECT_EQ(shelved.warnings[0],
              "films.gcs: item 2 tells otherwise of tape T-1 than item 1: the first is kept in "
              "Tapolog.Tap");
    EXPECT_EQ(shelved.warnings[1],
              "films.gcs: the medium, place or loan of 1 item without a tape label was not kept");
    EXPECT_NE(shelved.warnings[2].find("tape T-2's medium 'DVD' is no kind of tape"),
              std::string::npos)
        << shelved.warnings[2];

    // The temporary directory object lives until this whole statement ends, so its descriptor is
    // still valid during the load.
    const TapeFile tapes =
        LoadTapeFile(SystemFileSystem(), OpenDirectory(shelf.dir.Path()).fd, TapeFileName);
    EXPECT_EQ(tapes.Labels(), (std::vector<std::string>{"T-1", "T-2", "T-3"}));
    const TapeDetails one = *tapes.Tape("T-1");
    EXPECT_EQ(one.kind, "VHS");
    EXPECT_EQ(one.location, "Shelf 2");
    ASSERT_EQ(one.loans.size(), 1u);
    EXPECT_EQ(one.loans[0].to, "Anna");
    EXPECT_EQ(one.loans[0].since, (IsoDate{2026, 12, 1}));
    EXPECT_EQ(one.loans[0].due, (IsoDate{2026, 12, 15})) << "a date written day first";
    EXPECT_EQ(tapes.Tape("T-2")->location, "Attic");
    EXPECT_EQ(tapes.Tape("T-3")->location, "Box 9") << "what the file had stays";
    EXPECT_EQ(tapes.Tape("T-3")->kind, "Betamax");
    EXPECT_NE(tapes.Text().find("mine = 1"), std::string::npos);

    // Told again, nothing is new: the file is left as it is.
    const std::string before = ReadFileBytes(shelf.TapeFile());
    EXPECT_EQ(shelf.Shelve({Told(0, "T-1", {"VHS", "Shelf 2", "Bo", "", ""})}).tapes, 0)
        << "a tape lent already is not lent again";
    EXPECT_EQ(ReadFileBytes(shelf.TapeFile()), before);
}

TEST(ImportTapes, ATapeFileThatCannotBeReadIsAWarningAndLeftAsItIs) {
    Shelf shelf;
    const std::string broken = "[tapes.\"T-1\"\n";
    WriteFileBytes(shelf.TapeFile(), broken);
    const ShelvedTapes shelved = shelf.Shelve({Told(0, "T-1", {"VHS", "", "", "", ""})});
    EXPECT_EQ(shelved.tapes, 0);
    ASSERT_EQ(shelved.warnings.size(), 1u);
    EXPECT_EQ(shelved.warnings[0].rfind("Tapolog.Tap:1:", 0), 0u) << shelved.warnings[0];
    EXPECT_NE(shelved.warnings[0].find("was not kept"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(shelf.TapeFile()), broken);
    // With no facts to keep, even the broken file still lying there gives no warning.
    EXPECT_TRUE(shelf.Shelve({}).warnings.empty());
}

} // namespace
