#pragma once
// The printed listing's page format as code page 437 bytes: the page header, the summary
// block, the item block and the end line. Lines end with CR LF; pages with a form feed.

#include "catalogue/RecordSource.h"
#include "platform/DateTime.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>

inline constexpr int ItemsPerPage = 3;
inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr char FormFeed = '\f';
// The last line of a listing, with the form feed that ends its page.
inline constexpr std::string_view EndOfListing = "End of Listing--  \f";

// A number as a printed line holds it: one blank, the decimal digits, one blank.
std::string ListingNumber(int number);

// Lines 2 to 7 of a page: the rule, the program with "VCR Listing" and the page number,
// the rule, the date (MM-DD-YYYY), the time (hh:mm hrs.) and the short rule.
std::string PageHeaderText(std::string_view programName, std::string_view versionText,
                           int pageNumber, const DateTime& now);

// The summary line of a listing of the whole list.
std::string WholeListSummary(std::string_view listTitle, int listCount);
// The summary line of a listing of the item on view; itemCount counts the whole file.
std::string SingleItemSummary(int itemCount);

// Lines 8 to 11 of a page: the shade rule, the summary line, the shade rule, an empty line.
std::string SummaryBlockText(std::string_view summaryLine);

// The 17 lines of one item, every field at its full width.
std::string ItemBlockText(const InventoryRecord& record);

// A whole listing of the records in their order, as the printer receives it: each page's
// opening empty line, header and summary block, three items a page with a form feed
// between pages, and the end line.
std::string ListingText(std::string_view programName, std::string_view versionText,
                        std::string_view summaryLine, std::span<const InventoryRecord> records,
                        const DateTime& now);
// The same listing written to out as it is made, an item at a time.
void WriteListing(std::string_view programName, std::string_view versionText,
                  std::string_view summaryLine, const RecordSource& records, const DateTime& now,
                  TextSink& out);
