// list: the list the full-screen program would show for the same choice, as the listing
// its print dialog sends, or as CSV.

#include "catalogue/CaseFold.h"
#include "catalogue/ListOrder.h"
#include "platform/Cp437.h"
#include "tests/browse/BrowseScript.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Records whose sortable and searchable fields tie often; the comment names the record.
std::vector<InventoryRecord> TiedRecords() {
    // The factors 3, 5 and 1 are odd, so r times each of them modulo 8 reaches every index once.
    // Show title, episode and label thus hold the same eight values, dealt to the records
    // differently. Record 1 takes values[3], values[5] and values[1], which are "Mars", "apple"
    // and "mars". Values that recur, or differ in case alone, make the order among ties matter.
    const char* values[] = {"Mars", "mars", "Zebra", "Mars", "MARS II", "apple", "Mars", "Zebra"};
    std::vector<InventoryRecord> records;
    for (int r = 1; r <= 8; ++r) {
        const std::string a = values[(r * 3) % 8], b = values[(r * 5) % 8], c = values[r % 8];
        // The phrases join two values, as in "Mars mars" for record 1, so a search can meet a word
        // inside a longer text. The comment carries the record's place in the file, counted from
        // 1, and the tests tell records apart by it when the other fields tie.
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
    // The caller queues its keys on run.machine first; this plays them and then reads the state
    // they left behind.
    run.Run();
    std::vector<std::string> comments;
    // This is a reference into the program object, so it must not be used once tapolog is reset
    // below.
    const ListState& list = run.tapolog->list;
    const std::vector<InventoryRecord> records = run.ReadRecords();
    // Positions in the list and record numbers both count from 1, while the vector counts from 0,
    // hence the subtraction.
    for (int p = 1; p <= list.ListCount; ++p) {
        const std::string comment =
            ReadField(records[static_cast<std::size_t>(list.RecordAt(p) - 1)], Field::Comments);
        // Keeps what stands before the first blank. Without a blank, find gives npos and substr
        // takes the whole comment.
        comments.push_back(comment.substr(0, comment.find(' ')));
    }
    // Callers start the command in the same directory afterwards, so the lock has to be released
    // here and not when the run goes out of scope.
    run.tapolog.reset(); // the directory's lock goes with it
    return comments;
}

TEST(ListCommand, EverySortAndSearchIsTheScreensList) {
    // In the order of the sort options, so that option 1 is sorts[0]. Rearranging these words
    // would compare the command with another screen sort.
    const char* sorts[] = {"show", "episode", "starring", "label"};
    for (int option = 1; option <= 4; ++option) {
        TestRun run;
        run.WriteRecords(TiedRecords());
        ToSortedList(run.machine, option);
        // The expected list comes from the screens and is not written out, so this test holds the
        // two ways to each other. ScreenList also frees the directory for the command that
        // follows.
        const std::vector<std::string> expected = ScreenList(run);
        const ProgramOutcome listed = RunTapologIn(
            run.dir.Path(), std::string("list --format csv --sort ") + sorts[option - 1]);
        EXPECT_EQ(listed.status, 0) << listed.err;
        // Comments are the last CSV column, so the last column names the listed records just as
        // ScreenList does.
        EXPECT_EQ(LastColumn(listed.out), expected) << sorts[option - 1];
    }
    TestRun run;
    run.WriteRecords(TiedRecords());
    ToSortedList(run.machine, 1);
    EXPECT_EQ(LastColumn(RunTapologIn(run.dir.Path(), "list --format csv").out), ScreenList(run))
        << "without --sort, by show title";

    // The search options follow the same rule as the sorts but include the date, so the label is
    // option 5 here and option 4 there.
    const char* finds[] = {"show", "episode", "date", "starring", "label", "phrases", "comments"};
    // The patterns cover a whole word, a trailing blank, the inside of a word, no text at all, and
    // a mark that is found in the comments alone. What the odd ones should match is left to the
    // screens to say.
    for (const char* pattern : {"Mars", "Mars ", "ars", "", "#1"}) {
        for (int option = 1; option <= 7; ++option) {
            TestRun search;
            search.WriteRecords(TiedRecords());
            Search(search.machine, option, pattern);
            search.machine.Key(Esc); // leaves the list view, or the "No matches" notice
            const std::vector<std::string> screen = ScreenList(search);
            // The single quotes keep the pattern's trailing blank when the shell splits the words.
            // A pattern that itself held a single quote would need other quoting.
            const ProgramOutcome listed =
                RunTapologIn(search.dir.Path(), std::string("list --format csv --find '") +
                                                    finds[option - 1] + "=" + pattern + "'");
            // An empty result must also show in the exit status, which is 1 when the screens found
            // nothing.
            EXPECT_EQ(listed.status, screen.empty() ? 1 : 0) << listed.err;
            EXPECT_EQ(LastColumn(listed.out), screen) << finds[option - 1] << "=" << pattern;
        }
    }
}

// TAPOLOG_ORDER=natural and --order natural give the shell the list the screens show in a
// run of that order, sorted and searched.
TEST(ListCommand, TheNaturalOrderIsTheScreensListInTheSameOrder) {
    std::vector<InventoryRecord> records = TiedRecords();
    // Byte 0x90 is É in code page 437 and lies above all ASCII letters, so plain byte order would
    // put this title after "Zebra". Fields not named here lose the values TiedRecords gave them.
    records[1] = MakeRecord(
        {{Field::ShowTitle, "\x90mile"}, {Field::TapeLabel, "T-10"}, {Field::Comments, "#2"}});
    // By bytes "T-10" comes before "t-2", because a capital T is lower than a small one. An order
    // that ignores case and reads digits as a number puts "t-2" first, so the two labels tell such
    // orders apart.
    records[3] = MakeRecord(
        {{Field::ShowTitle, "emile"}, {Field::TapeLabel, "t-2"}, {Field::Comments, "#4"}});
    const char* sorts[] = {"show", "episode", "starring", "label"};
    for (int option = 1; option <= 4; ++option) {
        TestRun run;
        run.WriteRecords(records);
        // The order must be set before ScreenList plays the keys, because the sort happens while
        // they are played.
        run.Make().list.Order = ListOrder::Natural;
        ToSortedList(run.machine, option);
        const std::vector<std::string> expected = ScreenList(run);
        // The three cases are the option alone, the variable alone, and the option against a
        // variable that says otherwise, where the option must win. The first entry spells out
        // std::pair so that the type of the braced list can be deduced; the others could not
        // supply it.
        for (const auto& [words, environment] : {std::pair{"--order natural", ""},
                                                 {"", "TAPOLOG_ORDER=natural"},
                                                 {"--order natural", "TAPOLOG_ORDER=original"}}) {
            const ProgramOutcome listed = RunTapologIn(run.dir.Path(),
                                                       std::string("list --format csv --sort ") +
                                                           sorts[option - 1] + " " + words,
                                                       "", "", environment);
            EXPECT_EQ(listed.status, 0) << listed.err;
            EXPECT_EQ(LastColumn(listed.out), expected)
                << sorts[option - 1] << " " << words << environment;
        }
    }
    TestRun sorted;
    sorted.WriteRecords(records);
    sorted.Make().list.Order = ListOrder::Natural;
    ToSortedList(sorted.machine, 1);
    // The comparisons above set one list against another, so a mistake common to both would pass.
    // This one is written out by hand. Record 7 leads because 7 * 3 % 8 is 5 and values[5] is
    // "apple". Records 2 and 4 are the replaced ones, and they tie although one begins with É.
    EXPECT_EQ(ScreenList(sorted),
              (std::vector<std::string>{"#7", "#2", "#4", "#1", "#3", "#8", "#5", "#6"}))
        << "apple, then \u00c9mile and emile, Mars, mars and Mars, each alike in record order";

    // Each pattern differs in case from at least one value it could meet: "t-1" is the start of
    // the label "T-10", and "EMILE" is the title "emile" in capitals.
    for (const char* pattern : {"mars", "MARS II", "EMILE", "t-1"}) {
        // Show title and label, numbered as the search numbers them; the label's sort option would
        // be 4.
        for (int option : {1, 5}) {
            TestRun search;
            search.WriteRecords(records);
            search.Make().list.Order = ListOrder::Natural;
            Search(search.machine, option, pattern);
            search.machine.Key(Esc);
            const std::vector<std::string> screen = ScreenList(search);
            const ProgramOutcome listed =
                RunTapologIn(search.dir.Path(),
                             std::string("list --format csv --find '") +
                                 (option == 1 ? "show" : "label") + "=" + pattern + "'",
                             "", "", "TAPOLOG_ORDER=natural");
            EXPECT_EQ(listed.status, screen.empty() ? 1 : 0) << listed.err;
            EXPECT_EQ(LastColumn(listed.out), screen) << option << "=" << pattern;
        }
    }
}

// An order the program does not know is refused, by the shell as a usage error and by the
// full-screen program before it takes the terminal; an empty one is the default.
TEST(ListCommand, AnUnknownOrderIsRefused) {
    TestRun run;
    run.WriteRecords(TiedRecords());
    // Both ways of starting share this text, and the shell command adds a pointer to its help. The
    // capital N is what makes the value unknown, so names of orders are matched with their case.
    const std::string refusal =
        "tapolog: TAPOLOG_ORDER: 'Natural' is no order; it is original or natural";
    const ProgramOutcome list =
        RunTapologIn(run.dir.Path(), "list", "", "", "TAPOLOG_ORDER=Natural");
    // Status 2 marks a usage error and stays distinct from 1, which a search uses when it finds
    // nothing.
    EXPECT_EQ(list.status, 2);
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(list.err, refusal + "; see 'tapolog list --help'\n");
    const ProgramOutcome screens =
        RunTapologIn(run.dir.Path(), "", "", "", "TAPOLOG_ORDER=Natural");
    EXPECT_EQ(screens.status, 1);
    EXPECT_EQ(screens.err, refusal + "\n");
    // The same bad variable is in place here, yet the command succeeds: with --order given, the
    // variable's value does not cause a refusal.
    EXPECT_EQ(RunTapologIn(run.dir.Path(), "list --order natural", "", "", "TAPOLOG_ORDER=Natural")
                  .status,
              0)
        << "--order goes before the variable";
    // A variable that is set but empty must give the same output as a run without it.
    EXPECT_EQ(RunTapologIn(run.dir.Path(), "list", "", "", "TAPOLOG_ORDER=").out,
              RunTapologIn(run.dir.Path(), "list").out);
}

// --find FIELD==TEXT takes the whole value, any= every field; counter and length too.
TEST(ListCommand, FindTakesWholeValuesAndAnyField) {
    TempDir dir;
    // The labels differ by one trait each: "T10" only contains "T1", " T1" has a leading blank,
    // and "t1" has the other case. Record 4 repeats "T1" inside its comment, and "100" stands in
    // the counter of record 3 but in the length of record 4, so any= has to look beyond the label.
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::TapeLabel, "T1"}, {Field::Comments, "#1"}}),
                                MakeRecord({{Field::TapeLabel, "T10"}, {Field::Comments, "#2"}}),
                                MakeRecord({{Field::TapeLabel, " T1"},
                                            {Field::TapeCounter, "100"},
                                            {Field::Comments, "#3"}}),
                                MakeRecord({{Field::TapeLabel, "t1"},
                                            {Field::LengthMin, "100"},
                                            {Field::Comments, "#4 T1"}})}));
    // The whole comment is expected here, blank included, because these lists do not pass through
    // ScreenList, which would cut it to "#4".
    const std::string four = "#4 T1";
    struct Case {
        const char* words;
        std::vector<std::string> comments;
    } cases[] = {
        {"--find label=T1", {"#1", "#2", "#3"}},
        {"--find label==T1", {"#1", "#3"}},
        {"--find 'label== T1 '", {"#1", "#3"}},
        {"--find label==T1 --order natural", {"#1", "#3", four}},
        {"--find label==T1 -i", {"#1", "#3", four}},
        {"--find label==T", {}},
        {"--find any=T1", {"#1", "#2", "#3", four}},
        {"--find any==T1", {"#1", "#3"}},
        {"--find any==100", {"#3", four}},
        {"--find counter=10", {"#3"}},
        {"--find length==100 --find any=T10", {}},
        {"--find length==100 --find any=T1", {four}},
        {"--find counter==100 --find any=t1", {}},
        {"--find counter==100 --find any=t1 -i", {"#3"}},
        {"--find comments==#4", {}},
    };
    for (const Case& c : cases) {
        const ProgramOutcome listed = RunTapologIn(
            dir.Path(), std::string("list --format csv --columns comments ") + c.words);
        EXPECT_EQ(listed.status, c.comments.empty() ? 1 : 0) << c.words << listed.err;
        EXPECT_EQ(c.comments.empty() ? std::vector<std::string>{} : LastColumn(listed.out),
                  c.comments)
            << c.words;
    }
    // The text listing's heading says how the items were chosen, and it has a wording of its own
    // for a search in any field.
    EXPECT_NE(RunTapologIn(dir.Path(), "list --find any=T10")
                  .out.find("Certain items, found by any field"),
              std::string::npos);
}

TEST(ListCommand, TextIsTheListingThePrintDialogSends) {
    // The counts lie around the page size of three: one item, a full page, one item over, and
    // several pages with the last one part full.
    for (int items : {1, 3, 4, 8}) {
        std::vector<InventoryRecord> records = TiedRecords();
        // Only shortens the list, since there are eight tied records; a larger count would append
        // records without the test's values.
        records.resize(static_cast<std::size_t>(items));
        TestRun run;
        run.WriteRecords(records);
        // Option 3 is the sort by starring, which the command below must name too.
        ToSortedList(run.machine, 3);
        run.machine.Key(F2).Key(Enter).Key(Enter);
        run.Run();
        // The printer is sent code page 437 and the command writes UTF-8, so the printed text is
        // converted before the two are compared.
        const std::string printed = Cp437ToUtf8ForPrinter(run.machine.PrintedText());
        // Releases the directory's lock before the command runs there; ScreenList, which does this
        // elsewhere, is not used in this test.
        run.tapolog.reset();
        const ProgramOutcome listed = RunTapologIn(run.dir.Path(), "list --sort starring");
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(WithoutStamps(listed.out), WithoutStamps(printed)) << items << " items";
        // Each page carries one form feed, and adding 2 before dividing by 3 rounds up: 1 and 3
        // items give 1 page, 4 give 2 and 8 give 3.
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\f'), (items + 2) / 3);
    }
}

TEST(ListCommand, IgnoreCaseFoldsTheCodePagesLettersForTheSearchOnly) {
    TempDir dir;
    // The titles are stored in code page 437: 0x80 is Ç, 0x87 is ç, 0x8A is è and 0xEA is Ω. A
    // literal is split where the next letter is a or A, because these are hexadecimal digits and
    // would otherwise be read as part of the escape. "Ma rs" must stay unfound, as folding case
    // does not skip blanks.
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
    // Patterns arrive in UTF-8, where ç is C3 A7 and Ç is C3 87, and must still meet the one-byte
    // letters of the records. Folded, "ça" finds both "Ça va" and "çA VA"; unfolded, "Ça" finds
    // just the record written that way.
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
        EXPECT_EQ(listed.status, c.found.empty() ? 1 : 0) << listed.err;
        EXPECT_EQ(LastColumn(listed.out), c.found) << c.arguments;
    }
    // The table maps a capital's byte to the byte of its small letter and leaves other bytes as
    // they are. '@' comes directly before 'A', so it would change if the range of capitals began
    // one too early.
    const ByteFold& fold = Cp437CaseFold();
    EXPECT_EQ(fold['Q'], 'q');
    EXPECT_EQ(fold['q'], 'q');
    EXPECT_EQ(fold[0xE4], 0xE5) << "capital sigma";
    EXPECT_EQ(fold[0x9A], 0x81) << "U umlaut";
    EXPECT_EQ(fold[0xE1], 0xE1) << "sharp s has no capital here";
    EXPECT_EQ(fold['@'], '@');
}

// A search that finds nothing prints nothing in any format and exits 1, as grep does.
TEST(ListCommand, NothingFoundPrintsNothingAndExitsOne) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Mars")}));
    // The formats with a header or brackets matter most here: no CSV heading and no empty JSON
    // array may appear, so a script can test for empty output.
    for (const char* format : {"text", "json", "csv", "table", "tsv"}) {
        const ProgramOutcome listed =
            RunTapologIn(dir.Path(), std::string("list --find show=Venus --format ") + format);
        EXPECT_EQ(listed.status, 1) << format;
        EXPECT_EQ(listed.out, "") << format;
        EXPECT_EQ(listed.err, "") << format;
    }
    // Unlike list, print reports on standard error that there was nothing to send, in a single
    // line, with the same status.
    const ProgramOutcome print = RunTapologIn(dir.Path(), "print --find show=Venus");
    EXPECT_EQ(print.status, 1);
    EXPECT_EQ(LineCount(print.err), 1);
    // An empty directory is no failed search, so the status is 0. Listing must also not create the
    // data file as a side effect.
    TempDir empty;
    EXPECT_EQ(RunTapologIn(empty.Path(), "list").status, 0);
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "Tapolog.Dat"));
}

// The cells a UTF-8 line takes.
std::size_t Utf8Length(const std::string& text) {
    std::size_t cells = 0;
    // Continuation bytes of UTF-8 have the form 10xxxxxx, and every other byte starts a character.
    // é is C3 A9 and counts once. One cell per character holds for the accented letters and the
    // ellipsis in these tables, but not for wide or combining characters.
    for (const char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return cells;
}

// Items of the chosen columns for reading in a terminal and for other programs.
class ListColumns : public testing::Test {
  protected:
    // Runs before each test, so every test gets its own directory and file. Nosferatu is record 1
    // but comes second both by title and by label, which makes record order distinguishable from
    // either sort. Byte 0x82 is é in code page 437.
    void SetUp() override {
        WriteFileBytes(
            dir.Path() / "Tapolog.Dat",
            RecordBytes({MakeRecord({{Field::ShowTitle, "Nosferatu"},
                                     {Field::TapeLabel, "T-2"},
                                     {Field::LengthMin, "94"},
                                     {Field::Starring, "Max Schreck"}}),
                         MakeRecord({{Field::ShowTitle, "M\x82tropolis"},
                                     {Field::TapeLabel, "T-1"},
                                     {Field::LengthMin, "153"},
                                     {Field::Starring, "Brigitte Helm and many more"}})}));
    }
    ProgramOutcome List(const std::string& arguments, const std::string& environment = "") {
        // COLUMNS is unset first so that the width of the terminal running the tests cannot change
        // the result. The caller's settings follow and may set it again, so the two must stay in
        // this order.
        return RunTapologIn(dir.Path(), "list " + arguments, "", "",
                            "unset COLUMNS; " + environment);
    }
    TempDir dir;
};

TEST_F(ListColumns, ATableIsFittedToTheWidth) {
    // The titles need 10 cells and the heading "label" 5, and with two blanks after each that
    // leaves 34 - 19 = 15 for starring. "Brigitte Helm " with its blank and the ellipsis would
    // fill them, but the blank before the ellipsis is dropped, so the text takes 14.
    const ProgramOutcome narrow =
        List("--format table --columns show,label,starring", "COLUMNS=34");
    EXPECT_EQ(narrow.status, 0) << narrow.err;
    EXPECT_EQ(narrow.out, "show        label  starring\n"
                          "Métropolis  T-1    Brigitte Helm…\n"
                          "Nosferatu   T-2    Max Schreck\n");
    // Standard output not a terminal and COLUMNS unset: 80 columns, every field by default.
    const ProgramOutcome whole = List("--format table");
    EXPECT_EQ(whole.status, 0) << whole.err;
    std::istringstream lines(whole.out);
    std::string line;
    // Takes the heading off the stream, so the loop below starts with the first item.
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.starts_with("show")) << line;
    EXPECT_NE(line.find("comments"), std::string::npos) << line;
    // Widths are counted in cells, because a line with é or an ellipsis has more bytes than it has
    // columns.
    for (; std::getline(lines, line);) EXPECT_LE(Utf8Length(line), 80u) << line;
}

TEST_F(ListColumns, ColumnsChooseTheFieldsOfEveryItemFormat) {
    struct Case {
        const char* arguments;
        const char* out;
    };
    // Columns come in the order asked for, not in the order of the record, and under their full
    // names. CSV lines end in CR LF, the others in LF alone. The JSON case sorts by the label
    // without printing it, so a sort field need not be a chosen column.
    const Case cases[] = {
        {"--format tsv --columns label,show",
         "Tape Label/#\tShow Title\nT-1\tMétropolis\nT-2\tNosferatu\n"},
        {"--format csv --columns length,show",
         "Length (min),Show Title\r\n153,Métropolis\r\n94,Nosferatu\r\n"},
        {"--format json --columns show --sort label",
         "[\n  {\n    \"Show Title\": \"Métropolis\"\n  },\n  {\n    \"Show Title\": "
         "\"Nosferatu\"\n  }\n]\n"},
    };
    for (const Case& c : cases) {
        const ProgramOutcome listed = List(c.arguments);
        EXPECT_EQ(listed.status, 0) << c.arguments << ": " << listed.err;
        EXPECT_EQ(listed.out, c.out) << c.arguments;
    }
    // Both are usage errors: a format that has no columns to choose, text being the default, and a
    // word that is not a field name. The first entry names std::pair so the list's type can be
    // deduced.
    for (const auto& [arguments, line] :
         {std::pair{"--columns show", "--columns is for --format csv, json, table or tsv, not "
                                      "text"},
          {"--format csv --columns show,title",
           "--columns: 'title' is no field; the fields are show, episode, date, starring, label, "
           "counter, length, phrases and comments"}}) {
        const ProgramOutcome refused = List(arguments);
        EXPECT_EQ(refused.status, 2) << arguments;
        EXPECT_EQ(refused.err, "tapolog: " + std::string(line) + "; see 'tapolog list --help'\n");
    }
}

// Several patterns must all match; with --sort the matches come in the sort's order; accents
// are folded on request, alone or with case.
TEST_F(ListColumns, SearchesCombineAndKeepTheSortsOrder) {
    struct Case {
        const char* arguments;
        const char* shows; // the Show Title column
    };
    // Without --sort the matches come in record order, so Nosferatu is first; by label T-1
    // precedes T-2 and the order turns round. "metro" differs from "Métropolis" in both case and
    // accent, so either option alone must fail to cover it unless the capital is typed. The
    // pattern is folded as well, which is why "MÉTRO" matches.
    const Case cases[] = {
        {"--find starring=e", "Nosferatu\nMétropolis\n"},
        {"--find starring=e --sort label", "Métropolis\nNosferatu\n"},
        {"--find starring=e --find show=s", "Nosferatu\nMétropolis\n"},
        {"--find starring=e --find label=2", "Nosferatu\n"},
        {"--find show=metro", ""},
        {"--find show=metro --ignore-accents", ""},
        {"--find show=metro --ignore-accents -i", "Métropolis\n"},
        {"--find show=MÉTRO -i --ignore-accents", "Métropolis\n"},
        {"--find show=Metro --ignore-accents", "Métropolis\n"},
    };
    for (const Case& c : cases) {
        const ProgramOutcome listed =
            List(std::string(c.arguments) + " --format tsv --columns show");
        // An empty string in shows stands for no match; its first character is then the
        // terminating zero.
        EXPECT_EQ(listed.status, *c.shows ? 0 : 1) << c.arguments << ": " << listed.err;
        // The heading is expected only along with matches, since an empty result prints nothing at
        // all.
        EXPECT_EQ(listed.out, *c.shows ? std::string("Show Title\n") + c.shows : "") << c.arguments;
    }
}

} // namespace

// A search's matches taken in a sort's order come in any order of their record numbers:
// every match is listed once, none lost and none twice.
TEST(ListCommand, SortedMatchesAreEachListedOnce) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::ShowTitle, "Zebra"},
                                            {Field::EpisodeTitle, "Dusk"},
                                            {Field::TapeLabel, "T-1"},
                                            {Field::Starring, "Brigitte Helm"},
                                            {Field::KeyPhrases, "noir, silent"}}),
                                MakeRecord({{Field::ShowTitle, "Apple"},
                                            {Field::EpisodeTitle, "Night"},
                                            {Field::TapeLabel, "T-4"},
                                            {Field::Starring, "Max Schreck"},
                                            {Field::KeyPhrases, "noir"}}),
                                MakeRecord({{Field::ShowTitle, "Emile"},
                                            {Field::EpisodeTitle, "Alpha"},
                                            {Field::TapeLabel, "T-0"},
                                            {Field::Starring, "Brigitte Helm"},
                                            {Field::KeyPhrases, "silent"}}),
                                MakeRecord({{Field::ShowTitle, "Mango"},
                                            {Field::EpisodeTitle, "Bright"},
                                            {Field::TapeLabel, "T-2"},
                                            {Field::Starring, "Helm"},
                                            {Field::KeyPhrases, "noir, silent"}})}));
    struct Case {
        const char* arguments;
        std::vector<std::string> shows;
    };
    // The matches for noir are records 1, 2 and 4, which come out as 2, 4, 1 by show, 4, 1, 2 by
    // episode and 1, 4, 2 by label. Helm together with silent leaves 1, 3 and 4, listed as 3, 1, 4
    // by label and 3, 4, 1 by episode. Only the case without --sort has the numbers rising.
    const Case cases[] = {
        {"--find phrases=noir --sort show", {"Apple", "Mango", "Zebra"}},
        {"--find phrases=noir --sort episode", {"Mango", "Zebra", "Apple"}},
        {"--find phrases=noir --sort label", {"Zebra", "Mango", "Apple"}},
        {"--find starring=Helm --find phrases=silent --sort label", {"Emile", "Zebra", "Mango"}},
        {"--find starring=Helm --find phrases=silent --sort episode", {"Emile", "Mango", "Zebra"}},
        {"--find starring=Helm --find phrases=silent", {"Zebra", "Emile", "Mango"}},
    };
    for (const Case& c : cases) {
        const ProgramOutcome listed = RunTapologIn(
            dir.Path(), std::string("list --format csv --columns show ") + c.arguments);
        EXPECT_EQ(listed.status, 0) << c.arguments << ": " << listed.err;
        // Show is the single column asked for and so also the last. Comparing the whole vectors
        // catches a lost match, a repeated one and a wrong order alike.
        EXPECT_EQ(LastColumn(listed.out), c.shows) << c.arguments;
    }
}
