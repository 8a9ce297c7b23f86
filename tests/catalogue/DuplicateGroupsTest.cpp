// Duplicates: items equal on the chosen fields once case, accents and runs of blanks are
// folded, the largest groups first.

#include "catalogue/DuplicateGroups.h"
#include "platform/Cp437.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run of blanks counts as one and blanks at either end drop out, but a blank between words still
// separates, so "CafeSociety" stays apart. Æ is a letter of its own and does not become "ae".
TEST(Duplicates, KeysFoldCaseAccentsAndBlanks) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Café  Society", "CAFE society", true},
        {"  Café Society ", "cafe society", true},
        {"Ñandú", "nandu", true},
        {"Cafe Society", "CafeSociety", false},
        {"Les Misérables", "Les Miserable", false},
        {"Æon", "aeon", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComparisonKey(Utf8ToCp437(c.a)) == ComparisonKey(Utf8ToCp437(c.b)), c.same)
            << c.a << " / " << c.b;
}

TEST(Duplicates, GroupsOnTheChosenFieldsLargestFirst) {
    // The titles are converted to the code page because records hold its bytes. The labels used
    // here are plain ASCII and need no conversion.
    const auto item = [](const std::string& show, const std::string& episode,
                         const std::string& label) {
        return MakeRecord({{Field::ShowTitle, Utf8ToCp437(show)},
                           {Field::EpisodeTitle, Utf8ToCp437(episode)},
                           {Field::TapeLabel, label}});
    };
    const std::vector<InventoryRecord> records = {
        item("Harbour Lights", "The Long Night", "T-1"),  // 1
        item("Northern Skies", "Comets", "T-2"),          // 2
        item("harbour  lights", "The long night", "T-3"), // 3
        item("Northern Skies", "Planets", "T-2"),         // 4
        item("Northern skies", "Comets", "T-4"),          // 5
        item("HARBOUR LIGHTS", "the long night ", "T-5"), // 6
        item("n/a", "n/a", "T-6"),                        // 7: nothing known
        item("", "N/A", "T-7"),                           // 8: nothing known
        item("Brass Key", "n/a", "T-8"),                  // 9
        item("Brass Kéy", "", "T-9"),                     // 10: blank and n/a alike
        item("Brass Key", "n/a", "T-10"),                 // 11
    };
    // Reduces each group to its item numbers, which count from 1 in the order of the records
    // above.
    const auto groups = [&](std::vector<Field> by) {
        std::vector<std::vector<std::int32_t>> found;
        for (const DuplicateGroup& group : FindDuplicates(records, by))
            found.push_back(group.items);
        return found;
    };
    using Groups = std::vector<std::vector<std::int32_t>>;
    // Item 4 has no partner and forms no group. Items 7 and 8 agree, but on nothing known, so they
    // are left out too. Items 9 to 11 do form a group, since their show title is known and only
    // the episode is missing.
    EXPECT_EQ(groups({Field::ShowTitle, Field::EpisodeTitle}),
              (Groups{{1, 3, 6}, {9, 10, 11}, {2, 5}}));
    // Three groups of equal size come out by their lowest item number. By title, "Brass Key" would
    // have come first.
    EXPECT_EQ(groups({Field::ShowTitle}), (Groups{{1, 3, 6}, {2, 4, 5}, {9, 10, 11}}));
    EXPECT_EQ(groups({Field::TapeLabel}), (Groups{{2, 4}}));
    // MakeRecord was given no comments, so all the items agree on a blank field, which must not
    // make one large group.
    EXPECT_EQ(groups({Field::Comments}), Groups{}) << "every comment blank";
}

} // namespace
