#pragma once
// The catalogue of the whole inventory as one web page to open from a file or put on any
// web server: every item in a table in record order, then the tapes with their totals and
// what the shelf keeps of each (kind, place, condition, loan), and a QR code of the page's
// own address for a printed copy on the shelf. The page is whole in itself: no request
// leaves it, and its Content-Security-Policy allows only its own style sheet and scripts
// (by their hashes), no inline handler and nothing from elsewhere. Every text is escaped.
// Its script adds a search, sorting by a column and a switch between the items and the
// tapes; without it the tables are there. It prints as a list without its controls.

#include "catalogue/TapeTotals.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view DefaultCatalogueTitle = "Tapolog catalogue";

// What the page shows of a tape beyond its items, from the shelf's own record of it; all
// text UTF-8 and shown as it is.
struct PageTape {
    std::string kind, location, condition;
    std::string lentTo;         // who has it now; empty when it is not lent
    std::string lentSince, due; // that loan's dates, YYYY-MM-DD; due may be empty
    bool overdue = false;       // the due date has passed
    std::string copy;           // a digitised copy's absolute path; empty when there is none
    // Minutes from the tape's start (and so the copy's) of a recording at a counter as the
    // item stores it; nothing (or no function) links the copy at its beginning.
    std::function<std::optional<double>(std::string_view counter)> minutesAt;
};

// What the page is made of besides the records.
struct CataloguePage {
    TapeLengths lengths;
    std::string title = std::string(DefaultCatalogueTitle); // its heading and document title
    std::string address; // the page's own http or https address for a QR code; empty: none
    // The labels of tapes the shelf knows that no item may name (trimmed, code page 437).
    std::vector<std::string> shelved;
    std::map<std::string, PageTape, std::less<>> tapes; // by label, trimmed, code page 437
};

// Written to out as it is made, with two passes over the records (the tapes, the items).
// Throws Failure when the page has an address and its QR code cannot be made.
void WriteHtmlCatalogue(const RecordSource& records, const CataloguePage& page, TextSink& out);
std::string HtmlCatalogue(std::span<const InventoryRecord> records, const CataloguePage& page);
// The page of the records alone, nothing of the shelf's own beside them.
std::string HtmlCatalogue(std::span<const InventoryRecord> records);

// Why the text cannot be the page's title (empty, a control character, not UTF-8), or
// nothing when it can.
std::optional<std::string> PageTitleProblem(std::string_view title);
// Why the text cannot be the page's address (not an http or https address with a host, a
// blank or control character in it, longer than MaxPageAddress), or nothing when it can.
inline constexpr std::size_t MaxPageAddress = 2000;
std::optional<std::string> PageAddressProblem(std::string_view address);

// A file's address for a link: file:// and the absolute path, every byte but the letters,
// digits, - . _ ~ and / percent-encoded; with minutes, the media fragment #t= of the whole
// seconds from the start.
std::string FileLink(std::string_view path, std::optional<double> minutes = std::nullopt);

// The text with &, <, >, " and ' written as HTML's character references.
std::string HtmlEscaped(std::string_view text);
