// CSV text read and written a word at a time: a byte that ends a field or a field's padding
// found wherever it falls in a word, and at the very end of the text.

#include "exchange/csv/CsvRows.h"
#include "exchange/csv/CsvWriter.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CsvText, EveryFieldReadsBackWhereverItsEndingByteFalls) {
    for (const char delimiter : {',', ';', '\t'}) {
        for (const char* lineEnd : {"\r\n", "\n", ""}) {
            // Fields of every length over two words, each with one byte that needs quoting
            // (or none) at every place in it.
            for (std::size_t length = 0; length <= 18; ++length) {
                for (const char special : {'\0', delimiter, '"', '\n', '\r'}) {
                    for (std::size_t at = 0; at < (special == '\0' ? 1 : length); ++at) {
                        std::string odd(length, 'a');
                        if (special != '\0') odd[at] = special;
                        const std::vector<std::string> fields{odd, "b", std::string(length, 'c')};
                        std::string text = CsvRow(fields, delimiter) + CsvRow({"z"}, delimiter);
                        text.resize(text.size() - 2); // the last row without its line end
                        text += lineEnd;
                        std::vector<CsvRecord> rows;
                        CsvError error;
                        ASSERT_TRUE(ReadCsv(text, rows, error, delimiter)) << error.message;
                        ASSERT_EQ(rows.size(), 2u) << text;
                        EXPECT_EQ(rows[0].fields, fields) << text;
                        EXPECT_EQ(rows[1].fields, std::vector<std::string>{"z"}) << text;
                    }
                }
            }
        }
    }
}

// A field that begins or ends with a blank is quoted, or a spreadsheet would trim it; a
// blank inside a field and an empty field ask for nothing.
TEST(CsvText, ARowQuotesWhatABlankBeginsOrEnds) {
    const struct {
        std::vector<std::string> fields;
        char delimiter;
        std::string bytes;
    } cases[] = {
        {{" Mars", "Venus ", " ", "in side", "", "plain"},
         ',',
         "\" Mars\",\"Venus \",\" \",in side,,plain\r\n"},
        {{"  T-2  ", "say \"hi\""}, ';', "\"  T-2  \";\"say \"\"hi\"\"\"\r\n"},
        {{" a", "b c"}, '\t', "\" a\"\tb c\r\n"},
    };
    for (const auto& c : cases) {
        const std::string row = CsvRow(c.fields, c.delimiter);
        EXPECT_EQ(row, c.bytes);
        std::vector<CsvRecord> rows;
        CsvError error;
        ASSERT_TRUE(ReadCsv(row, rows, error, c.delimiter)) << error.message;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].fields, c.fields) << row;
    }
}

TEST(CsvText, ExportDropsPaddingOfBlanksAndNulsOfAnyLength) {
    // The show title is 50 bytes: values ending at every place in its words, padded with
    // blanks, NULs or both, a blank kept inside.
    for (std::size_t length = 1; length <= 50; ++length) {
        for (const char* pad : {"  ", "\0\0", " \0", "\0 "}) {
            std::string value(length, 'x');
            value[0] = 'A';
            if (length > 2) value[length / 2] = ' ';
            InventoryRecord record = MakeRecord({{Field::ShowTitle, value}});
            for (std::size_t i = length; i < 50; ++i)
                record[i] = static_cast<std::uint8_t>(pad[i % 2]);
            const std::string text = CsvItemsText({&record, 1});
            const std::size_t row = text.find("\r\n") + 2;
            EXPECT_EQ(text.substr(row, length + 1), value + ",") << length;
        }
    }
    // A field of blanks and NULs only is kept whole, NULs as blanks.
    InventoryRecord blank = MakeRecord({});
    for (std::size_t i = 0; i < 50; i += 3) blank[i] = 0;
    const std::string text = CsvItemsText({&blank, 1});
    EXPECT_EQ(text.substr(text.find("\r\n") + 2, 53), "\"" + std::string(50, ' ') + "\",");
}

} // namespace
