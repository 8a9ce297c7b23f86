/*
 * Builds the printed listing as text. WriteListing drives it: it opens a page with an empty line,
 * the header and the summary block, turns the records of a source into item blocks, begins a
 * further page when one is full and another item follows, and closes with the end line. The
 * summary line is made beforehand and handed in. ListingText runs the same path over records in
 * memory.
 */
#include "catalogue/Listing.h"

#include "platform/Glyph.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr std::size_t RuleWidth = 79;
// As wide as the two lines above it: "Date: 12-31-1999" and "Time: 23:59 hrs." are 16 characters
// each.
constexpr std::size_t ShortRuleWidth = 16;

std::string Line(std::string_view text) {
    std::string line(text);
    line.append(LineEnd);
    return line;
}

std::string Rule(char character, std::size_t width) {
    return Line(std::string(width, character));
}

// One line of the item block: its caption, the field at full width if it shows one, and
// what closes the line.
struct ItemLine {
    const char* caption;
    std::optional<Field> field;
    const char* closing;
};

// A row's index is its printed line, from 0: Show Title is 0, Comments 14. Moving a field here
// means changing its listingLine in the field table too, or the static_assert stops the build.
constexpr std::array<ItemLine, 15> ItemLines{{
    {"   Show Title: ", Field::ShowTitle, ""},
    {"Episode Title: ", Field::EpisodeTitle, ""},
    {"(c) Date/Year: ", Field::DateYear, ""},
    {"", std::nullopt, ""},
    {"     Starring: ", Field::Starring, ""},
    {"", std::nullopt, ""},
    {" Tape Label/#: ", Field::TapeLabel, ""},
    {" Tape Counter: ", Field::TapeCounter, ""},
    {" Length (min): ", Field::LengthMin, ""},
    {"", std::nullopt, ""},
    {"Key Phrases-", std::nullopt, ""},
    {"** ", Field::KeyPhrases, "**"},
    {"", std::nullopt, ""},
    {"Comments-  ", std::nullopt, ""},
    {"** ", Field::Comments, "**"},
}};

// Every field is shown once, on the line the field table gives it.
constexpr bool ItemLinesShowEveryFieldOnItsLine() {
    int shown = 0;
    for (const ItemLine& line : ItemLines) shown += line.field ? 1 : 0;
    for (const FieldRow& row : FieldTable) {
        const std::size_t at = static_cast<std::size_t>(row.listingLine);
        if (at >= ItemLines.size() || ItemLines[at].field != row.field) return false;
    }
    // The loop finds each table field on its own line; the count rules out a second showing
    // elsewhere.
    return shown == FieldCount;
}
static_assert(ItemLinesShowEveryFieldOnItsLine(),
              "the printed item must show each field once, on its row's listing line");

} // namespace

std::string ListingNumber(int number) {
    std::string text(1, ' ');
    text += std::to_string(number);
    text += ' ';
    return text;
}

std::string PageHeaderText(std::string_view programName, std::string_view versionText,
                           int pageNumber, const DateTime& now) {
    std::string text = Rule(Glyph::SingleRule, RuleWidth);
    std::string title(programName);
    title += ", ";
    title += versionText;
    title += "                     VCR Listing                       Page";
    title += ListingNumber(pageNumber);
    text += Line(title);
    text += Rule(Glyph::SingleRule, RuleWidth);
    char stamp[32];
    // The remainders limit the digits, so each stamp fits the buffer: year 12026 prints as 2026.
    std::snprintf(stamp, sizeof stamp, "Date: %02d-%02d-%04d", now.month % 100, now.day % 100,
                  now.year % 10000);
    text += Line(stamp);
    std::snprintf(stamp, sizeof stamp, "Time: %02d:%02d hrs.", now.hour % 100, now.minute % 100);
    text += Line(stamp);
    text += Rule(Glyph::SingleRule, ShortRuleWidth);
    return text;
}

std::string WholeListSummary(std::string_view listTitle, int listCount) {
    // No line end is added here, because SummaryBlockText closes the line.
    std::string line(listTitle);
    line += ":  --     ";
    line += ListingNumber(listCount);
    line += "items listed";
    return line;
}

std::string SingleItemSummary(int itemCount) {
    std::string line = "Single Item Listing--   1 of";
    line += ListingNumber(itemCount);
    line += "items currently on file";
    return line;
}

std::string SummaryBlockText(std::string_view summaryLine) {
    return Rule(Glyph::LightShade, RuleWidth) + Line(summaryLine) +
           Rule(Glyph::LightShade, RuleWidth) + Line("");
}

std::string ItemBlockText(const InventoryRecord& record) {
    std::string text;
    for (const ItemLine& line : ItemLines) {
        text += line.caption;
        if (line.field) text += FieldView(record, *line.field);
        text += line.closing;
        text += LineEnd;
    }
    text += Rule('*', RuleWidth);
    text += LineEnd;
    return text;
}

std::string ListingText(std::string_view programName, std::string_view versionText,
                        std::string_view summaryLine, std::span<const InventoryRecord> records,
                        const DateTime& now) {
    TextSink text;
    WriteListing(programName, versionText, summaryLine, RecordSpan(records), now, text);
    // A plain return does not move a member of a local, so without std::move the whole listing
    // would be copied.
    return std::move(text.text);
}

void WriteListing(std::string_view programName, std::string_view versionText,
                  std::string_view summaryLine, const RecordSource& records, const DateTime& now,
                  TextSink& out) {
    int page = 0;
    const auto startPage = [&] {
        out.text += LineEnd;
        out.text += PageHeaderText(programName, versionText, ++page, now);
        out.text += SummaryBlockText(summaryLine);
    };
    // Page 1 is begun before any record is seen, so an empty source still gives a header, a
    // summary and the end line.
    startPage();
    std::size_t written = 0;
    records.ForEach([&](const InventoryRecord& record) {
        // A page is begun for an item only when there is one to go on it.
        if (written > 0 && written % ItemsPerPage == 0) {
            out.text += FormFeed;
            startPage();
        }
        out.text += ItemBlockText(record);
        ++written;
        out.Spill();
    });
    // Added after the last Spill, so out.text still holds this line on return.
    out.text += EndOfListing;
}
