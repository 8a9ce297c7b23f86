// The fields that headers name: the words people write in their spreadsheets, compared as
// they are folded, and the map that names the rest.

#include "exchange/Columns.h"
#include "exchange/ExportedFields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(Columns, EveryHeaderWordNamesItsFieldAndNoKeyTwoFields) {
    const ColumnNames names;
    std::map<std::string, Field> fieldOfKey;
    for (const HeaderWord& word : HeaderWords()) {
        const std::string key = HeaderKey(word.word);
        EXPECT_FALSE(key.empty()) << word.word;
        EXPECT_EQ(names.FieldOf(word.word), word.field) << word.word;
        const auto [at, added] = fieldOfKey.emplace(key, word.field);
        EXPECT_EQ(at->second, word.field)
            << word.word << " is folded as " << key << ", a word of another field";
    }
    // Every field has its label, its shell name and more.
    for (int f = 0; f < FieldCount; ++f) {
        int words = 0;
        for (const HeaderWord& word : HeaderWords()) words += word.field == Field(f) ? 1 : 0;
        EXPECT_GE(words, 3) << FieldName(Field(f));
    }
}

TEST(Columns, HeadersAreComparedWithoutCaseAccentsAndMarks) {
    struct Case {
        const char* header;
        std::optional<Field> field;
    };
    const Case cases[] = {
        {"  show title ", Field::ShowTitle},
        {"TITEL", Field::ShowTitle},
        {"Z\xC3\xA4hlwerk", Field::TapeCounter},
        {"ZAHLWERK", Field::TapeCounter},
        {"L\xC3\xA4nge (Min.)", Field::LengthMin},
        {"Length (min)", Field::LengthMin},
        {"Dur\xC3\xA9"
         "e",
         Field::LengthMin},
        {"DUR\xC3\x89"
         "E",
         Field::LengthMin},
        {"Tape #", Field::TapeLabel},
        {"Tape No.", Field::TapeLabel},
        {"tape-label", Field::TapeLabel},
        {"(c) Date/Year", Field::DateYear},
        {"A\xC3\xB1o", Field::DateYear},
        {"Stichw\xC3\xB6rter", Field::KeyPhrases},
        {"Mots cl\xC3\xA9s", Field::KeyPhrases},
        {"Schl\xC3\xBCsselw\xC3\xB6rter", Field::KeyPhrases},
        {"Opmerkingen", Field::Comments},
        // What is no field's, or names too many things to be taken for one.
        {"Genre", std::nullopt},
        {"Name", std::nullopt},
        {"#", std::nullopt},
        {"(min)", std::nullopt},
        {"", std::nullopt},
        {"Titles and more", std::nullopt},
    };
    const ColumnNames names;
    for (const Case& c : cases) EXPECT_EQ(names.FieldOf(c.header), c.field) << c.header;
}

} // namespace
