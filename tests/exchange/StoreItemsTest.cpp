// Values from outside stored as the add form stores them, with the way forward that each
// refusal names, and the columns a header names.

#include "exchange/Columns.h"
#include "exchange/StoreItems.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One value goes in as UTF-8 and comes out either as the field's full-width bytes with counts of
// what was changed, or as nothing, with the reason in problem.
TEST(StoreValue, StoresWhatFitsAndNamesTheWayForwardForTheRest) {
    struct Case {
        std::string utf8;
        Field field;
        StoreOptions options;
        // No value here means that a refusal is expected; then the problem alone is compared and
        // the counts are not looked at.
        std::optional<std::string> stored; // the field's bytes, trailing blanks left out
        // Counts characters taken out, not those put in: the ellipsis becomes three dots but
        // counts once, so the quotation with five such characters gives 5.
        int replaced = 0;
        int cutFrom = 0;
        const char* problem = "";
        // Line breaks and tabs turned into blanks are counted apart from replaced: CR LF, LF, CR
        // and a tab make 4.
        int blanked = 0;
    };
    const StoreOptions plain, nearest{true, false}, cut{false, true};
    // Some literals are split because a hex escape takes in every hex digit that follows: \xA0
    // directly before b would be read as one number. The no-break space is kept as 0xFF under
    // plain options but becomes a counted blank under nearest.
    const Case cases[] = {
        {"Caf\xC3\xA9", Field::ShowTitle, plain, "Caf\x82"},
        {"", Field::Comments, plain, "n/a"},
        {"\xE2\x80\x99Tis \xE2\x80\x9Cso\xE2\x80\x9D \xE2\x80\x94 well\xE2\x80\xA6",
         Field::ShowTitle, nearest, "'Tis \"so\" - well...", 5},
        {"a\xC2\xA0"
         "b",
         Field::ShowTitle, plain,
         "a\xFF"
         "b"},
        {"a\xC2\xA0"
         "b",
         Field::ShowTitle, nearest, "a b", 1},
        {"12345", Field::LengthMin, cut, "123", 0, 5},
        // The stand-ins count towards the width.
        {"ab\xE2\x80\xA6", Field::LengthMin, {true, true}, "ab.", 1, 5},
        {"\xE2\x80\x99", Field::ShowTitle, plain, std::nullopt, 0, 0,
         "field \"Show Title\" holds U+2019, which code page 437 cannot hold (\xE2\x80\x99); "
         "--transliterate puts the nearest character"},
        {"\xE2\x9C\x93", Field::ShowTitle, nearest, std::nullopt, 0, 0,
         "holds U+2713, which code page 437 cannot hold (\xE2\x9C\x93); no character"},
        {"a\xE2\x80\xAE"
         "b",
         Field::ShowTitle, plain, std::nullopt, 0, 0,
         "holds U+202E, which code page 437 cannot hold; no character"},
        {"1234", Field::LengthMin, plain, std::nullopt, 0, 0,
         "field \"Length (min)\" is 4 characters, at most 3; --truncate cuts it to 3"},
        {"Caf\xE9", Field::Starring, plain, std::nullopt, 0, 0,
         "field \"Starring\" is not valid UTF-8: the byte 0xE9 after 3 characters; name the "
         "file's encoding, as --encoding cp1252"},
        // Line breaks in a cell and tabs: one blank each, CR LF one break.
        {"a\r\nb\nc\rd\te", Field::Comments, nearest, "a b c d e", 0, 0, "", 4},
        {"a\nb", Field::Comments, plain, std::nullopt, 0, 0,
         "field \"Comments\" holds a line break, which an item cannot hold; --transliterate "
         "puts a blank for it"},
        {"a\tb", Field::Comments, plain, std::nullopt, 0, 0,
         "holds a tab, which an item cannot hold; --transliterate"},
        {"a\x01"
         "b",
         Field::Comments, nearest, std::nullopt, 0, 0, "holds a control character (U+0001)"},
        // A letter the code page lacks as its base; one it holds as itself.
        {"Dvo\xC5\x99\xC3\xA1k", Field::Starring, nearest, "Dvor\xA0k", 1},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         Field::Starring, plain, std::nullopt, 0, 0,
         "holds U+0141, which code page 437 cannot hold (\xC5\x81); --transliterate puts"},
        // Lines the code page holds stay lines.
        {"\xE2\x94\x80", Field::ShowTitle, nearest, "\xC4"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const std::optional<StoredField> stored = StoreValue(c.utf8, c.field, c.options, problem);
        ASSERT_EQ(stored.has_value(), c.stored.has_value()) << c.utf8 << ": " << problem;
        if (!stored) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            continue;
        }
        // Stored bytes fill the field's whole width, so the expected text is padded first: "123"
        // already fills its 3 characters, while a title is padded to 50.
        EXPECT_EQ(stored->bytes, PadToWidth(*c.stored, FieldWidth(c.field))) << c.utf8;
        EXPECT_EQ(stored->replaced, c.replaced) << c.utf8;
        EXPECT_EQ(stored->blanked, c.blanked) << c.utf8;
        EXPECT_EQ(stored->cutFrom, c.cutFrom) << c.utf8;
    }
}

// An item with any refused field gives no record, but the items after it are still tried and each
// refused field is reported on its own. The second item fails in two fields and the third in one:
// one record and three problems.
TEST(StoreItems, KeepsTheItemsThatFitAndSaysWhereTheOthersFail) {
    // Values are indexed by field, 0 being Show Title and 6 Length (min), as the messages about
    // cuts below show. Fields not set here stay empty.
    std::vector<TextItem> items(3);
    items[0].line = 2;
    items[0].values[0] = "Mars";
    items[1].line = 3;
    // One character more than the 50 the field holds, the smallest excess that needs a cut.
    items[1].values[0] = std::string(51, 'x');
    items[1].values[6] = "1234";
    items[2].line = 5;
    items[2].values[3] = "Ann \xE2\x80\x93 Bo";
    const StoredItems plain = StoreItems(items, {});
    ASSERT_EQ(plain.records.size(), 1u);
    // Holds the source lines of the stored records, not of all the items read, so a record can
    // still be traced to its line after others were left out.
    EXPECT_EQ(plain.lines, std::vector<int>{2});
    EXPECT_EQ(FieldView(plain.records[0], Field::ShowTitle), PadToWidth("Mars", 50));
    // The first item has no length, and an empty value is stored as "n/a", which fills the 3
    // characters exactly.
    EXPECT_EQ(FieldView(plain.records[0], Field::LengthMin), "n/a");
    ASSERT_EQ(plain.problems.size(), 3u);
    EXPECT_EQ(plain.problems[0].line, 3);
    EXPECT_EQ(plain.problems[1].line, 3);
    EXPECT_EQ(plain.problems[2].line, 5);

    // With both options on, the same items all pass: the en dash is the one replacement, and the
    // two values too long become cuts, reported with their lines instead of as problems.
    const StoredItems forward = StoreItems(items, {true, true});
    EXPECT_TRUE(forward.problems.empty());
    EXPECT_EQ(forward.records.size(), 3u);
    EXPECT_EQ(forward.replaced, 1);
    ASSERT_EQ(forward.cuts.size(), 2u);
    EXPECT_EQ(forward.cuts[0].line, 3);
    EXPECT_EQ(forward.cuts[0].message, "field \"Show Title\" cut from 51 to 50 characters");
    EXPECT_EQ(forward.cuts[1].message, "field \"Length (min)\" cut from 4 to 3 characters");
}

// Headers are matched without regard to case or surrounding blanks. A header that matches nothing
// gives no field and no error, whereas a faulty map throws on construction.
TEST(ColumnNames, FindsFieldsByLabelShellNameOrMap) {
    // The map is a list of header=field pairs parted by commas, with blanks around either side
    // ignored. The field may be given by shell name, as show, or by label, as Length (min).
    const ColumnNames names("Title=show, Actors = starring,Minutes=Length (min)");
    struct Case {
        const char* header;
        std::optional<Field> field;
    };
    const Case cases[] = {
        {"Show Title", Field::ShowTitle},
        {"  show title ", Field::ShowTitle},
        {"SHOW", Field::ShowTitle},
        {"episode", Field::EpisodeTitle},
        {"date", Field::DateYear},
        {"(c) date/year", Field::DateYear},
        {"counter", Field::TapeCounter},
        {"length", Field::LengthMin},
        {"phrases", Field::KeyPhrases},
        {"title", Field::ShowTitle},
        {"actors", Field::Starring},
        {"Minutes", Field::LengthMin},
        {"", std::nullopt},
        {"Director", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(names.FieldOf(c.header), c.field) << c.header;
    EXPECT_EQ(ColumnNames().FieldOf("Director"), std::nullopt);
    // A map may name a field's own header for another field.
    EXPECT_EQ(ColumnNames("Comments=phrases").FieldOf("comments"), Field::KeyPhrases);

    // A map's field is a label or a shell name, not a word a header may hold.
    for (const char* bad : {"Title", "=show", "Title=director", "Title=show,Actors", "Name=Titel"})
        EXPECT_THROW(ColumnNames{bad}, std::invalid_argument) << bad;
}

} // namespace
