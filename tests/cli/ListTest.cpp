// list: the list the full-screen program would show for the same choice, as the listing
// its print dialog sends, or as CSV.

#include "catalogue/CaseFold.h"
#include "platform/Cp437.h"
#include "tests/browse/BrowseScript.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records whose sortable and searchable fields tie often; the comment names the record.
std::vector<InventoryRecord> TiedRecords() {
    const char* values[] = {"Mars", "mars", "Zebra", "Mars", "MARS II", "apple", "Mars", "Zebra"};
    std::vector<InventoryRecord> records;
    for (int r = 1; r <= 8; ++r) {
        const std::string a = values[(r * 3) % 8], b = values[(r * 5) % 8], c = values[r % 8];
        records.push_back(
            MakeRecord({{Field::ShowTitle, a},
                        {Field::EpisodeTitle, b},
                        {Field::DateYear, c},
                        {Field::Starring, b},
                        {Field::TapeLabel, c},
                        {Field::KeyPhrases, std::string(a).append(" ").append(c)},
                        {Field::Comments, std::string("#").append(std::to_string(r))}}));
    }
    return records;
}

// The record comments of the list the screens leave after the key script.
std::vector<std::string> ScreenList(TestRun& run) {
    run.Run();
    std::vector<std::string> comments;
    const ListState& list = run.tapolog->list;
    const std::vector<InventoryRecord> records = run.ReadRecords();
    for (int p = 1; p <= list.ListCount; ++p) {
        const std::string comment =
            ReadField(records[static_cast<std::size_t>(list.RecordAt(p) - 1)], Field::Comments);
        comments.push_back(comment.substr(0, comment.find(' ')));
    }
    run.tapolog.reset(); // the directory's lock goes with it
    return comments;
}

TEST(ListCommand, EverySortAndSearchIsTheScreensList) {
    const char* sorts[] = {"show", "episode", "starring", "label"};
    for (int option = 1; option <= 4; ++option) {
        TestRun run;
        run.WriteRecords(TiedRecords());
        ToSortedList(run.machine, option);
        const std::vector<std::string> expected = ScreenList(run);
        const ProgramOutcome listed = RunTapologIn(
            run.dir.Path(), std::string("list --format csv --sort ") + sorts[option - 1]);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(LastColumn(listed.out), expected) << sorts[option - 1];
    }
    TestRun run;
    run.WriteRecords(TiedRecords());
    ToSortedList(run.machine, 1);
    EXPECT_EQ(LastColumn(RunTapologIn(run.dir.Path(), "list --format csv").out), ScreenList(run))
        << "without --sort, by show title";

    const char* finds[] = {"show", "episode", "date", "starring", "label", "phrases", "comments"};
    for (const char* pattern : {"Mars", "Mars ", "ars", "", "#1"}) {
        for (int option = 1; option <= 7; ++option) {
            TestRun search;
            search.WriteRecords(TiedRecords());
            Search(search.machine, option, pattern);
            search.machine.Key(Esc); // leaves the list view, or the "No matches" notice
            const std::vector<std::string> screen = ScreenList(search);
            const ProgramOutcome listed =
                RunTapologIn(search.dir.Path(), std::string("list --format csv --find '") +
                                                    finds[option - 1] + "=" + pattern + "'");
            EXPECT_EQ(listed.status, 0) << listed.err;
            EXPECT_EQ(LastColumn(listed.out), screen) << finds[option - 1] << "=" << pattern;
        }
    }
}

TEST(ListCommand, TextIsTheListingThePrintDialogSends) {
    for (int items : {1, 3, 4, 8}) {
        std::vector<InventoryRecord> records = TiedRecords();
        records.resize(static_cast<std::size_t>(items));
        TestRun run;
        run.WriteRecords(records);
        ToSortedList(run.machine, 3);
        run.machine.Key(F2).Key(Enter).Key(Enter);
        run.Run();
        const std::string printed = Cp437ToUtf8ForPrinter(run.machine.PrintedText());
        run.tapolog.reset();
        const ProgramOutcome listed = RunTapologIn(run.dir.Path(), "list --sort starring");
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(WithoutStamps(listed.out), WithoutStamps(printed)) << items << " items";
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\f'), (items + 2) / 3);
    }
}

TEST(ListCommand, IgnoreCaseFoldsTheCodePagesLettersForTheSearchOnly) {
    TempDir dir;
    WriteFileBytes(
        dir.Path() / "Tapolog.Dat",
        RecordBytes({MakeRecord({{Field::ShowTitle, "Mars"}, {Field::Comments, "#1"}}),
                     MakeRecord({{Field::ShowTitle, "MARS"}, {Field::Comments, "#2"}}),
                     MakeRecord({{Field::ShowTitle, "\x80"
                                                    "a va"},
                                 {Field::Comments, "#3"}}),
                     MakeRecord({{Field::ShowTitle, "\x87"
                                                    "A VA"},
                                 {Field::Comments, "#4"}}),
                     MakeRecord({{Field::ShowTitle, "Ma rs"}, {Field::Comments, "#5"}}),
                     MakeRecord({{Field::ShowTitle, "cr\x8Ame \xEA"}, {Field::Comments, "#6"}})}));
    struct Case {
        const char* arguments;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"--find show=mars", {}},
        {"--find show=Mars", {"#1"}},
        {"--find show=mars --ignore-case", {"#1", "#2"}},
        {"-i --find 'show=\xC3\xA7"
         "a'",
         {"#3", "#4"}},
        {"--find 'show=\xC3\x87"
         "a'",
         {"#3"}},
        // È is not in the code page, è is; Ω is, ω is not.
        {"-i --find 'show=CR\xC3\x88ME'", {"#6"}},
        {"-i --find 'show=\xCF\x89'", {"#6"}},
    };
    for (const Case& c : cases) {
        const ProgramOutcome listed =
            RunTapologIn(dir.Path(), std::string("list --format csv ") + c.arguments);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(LastColumn(listed.out), c.found) << c.arguments;
    }
    const ByteFold& fold = Cp437CaseFold();
    EXPECT_EQ(fold['Q'], 'q');
    EXPECT_EQ(fold['q'], 'q');
    EXPECT_EQ(fold[0xE4], 0xE5) << "capital sigma";
    EXPECT_EQ(fold[0x9A], 0x81) << "U umlaut";
    EXPECT_EQ(fold[0xE1], 0xE1) << "sharp s has no capital here";
    EXPECT_EQ(fold['@'], '@');
}

TEST(ListCommand, NothingFoundIsAnEmptyList) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}));
    EXPECT_EQ(RunTapologIn(dir.Path(), "list --find show=Venus").out, "");
    EXPECT_EQ(RunTapologIn(dir.Path(), "list --find show=Venus --format json").out, "[]\n");
    EXPECT_EQ(LineCount(RunTapologIn(dir.Path(), "list --find show=Venus --format csv").out), 1);
    const ProgramOutcome print = RunTapologIn(dir.Path(), "print --find show=Venus");
    EXPECT_EQ(print.status, 1);
    EXPECT_EQ(LineCount(print.err), 1);
    TempDir empty;
    EXPECT_EQ(RunTapologIn(empty.Path(), "list").status, 0);
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "Tapolog.Dat"));
}

} // namespace
