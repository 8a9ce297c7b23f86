#include "exchange/html/HtmlCatalogue.h"

#include "catalogue/FieldValue.h"
#include "exchange/ExportedFields.h"
#include "exchange/MarkupEscaping.h"
#include "exchange/ShelfColumns.h"
#include "exchange/html/PageAssets.h"
#include "exchange/html/QrCode.h"
#include "platform/Cp437.h"
#include "platform/Digest.h"
#include "platform/Version.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Marks the page as scripted before the body is read, so that the style sheet keeps the
// long table from being laid out once before the script draws its first rows.
constexpr std::string_view ScriptedMark = R"(document.documentElement.classList.add("js"))";

std::string HashSource(std::string_view text) {
    const std::array<std::uint8_t, 32> digest = Sha256(text);
    return "'sha256-" +
           Base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) +
           "'";
}

// The field as the page shows it: the glyphs a PC shows, without the padding.
std::string Shown(const InventoryRecord& record, Field field) {
    return HtmlEscaped(ExportedValue(Trimmed(FieldView(record, field))));
}

std::string Plural(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The tape of the item, as the page's shelf knows it; none when the shelf has no copy of it.
const PageTape* CopiedTape(const CataloguePage& page, const InventoryRecord& record) {
    const std::string_view label = FieldView(record, Field::TapeLabel);
    if (HasNoLabel(label)) return nullptr;
    const auto found = page.tapes.find(Trimmed(label));
    return found != page.tapes.end() && !found->second.copy.empty() ? &found->second : nullptr;
}

// Minutes as a player shows a position, h:mm:ss.
std::string PlayerTime(double minutes) {
    const long seconds = std::lround(std::floor(std::max(minutes, 0.0) * 60));
    std::string text = std::to_string(seconds / 3600) + ":";
    for (const long part : {seconds / 60 % 60, seconds % 60})
        text.append(part < 10 ? "0" : "").append(std::to_string(part)).append(":");
    text.pop_back();
    return text;
}

// The show title, a link to the recording in the tape's digitised copy where there is one.
void AppendTitle(std::string& page, const InventoryRecord& record, const PageTape* copied) {
    if (!copied) {
        page.append("<td>").append(Shown(record, Field::ShowTitle));
        return;
    }
    const std::optional<double> minutes =
        copied->minutesAt ? copied->minutesAt(FieldView(record, Field::TapeCounter)) : std::nullopt;
    page.append("<td><a class=\"copy\" href=\"")
        .append(HtmlEscaped(FileLink(copied->copy, minutes)))
        .append("\" title=\"")
        .append(minutes ? "The digitised copy at " + PlayerTime(*minutes)
                        : std::string("The digitised copy of its tape"))
        .append("\">")
        .append(Shown(record, Field::ShowTitle))
        .append("</a>");
}

void AppendItems(TextSink& out, const RecordSource& records, const CataloguePage& shelf) {
    std::string& page = out.text;
    page += "<section id=\"items-view\">\n<h2>Items</h2>\n<div class=\"scroll\">\n"
            "<table id=\"items\">\n<thead><tr>";
    for (const FieldRow& row : FieldTable) page.append("<th scope=\"col\">").append(row.name);
    page += "</thead>\n<tbody>\n";
    // End tags of cells and rows are left out, as HTML allows: a tenth of the page's size.
    records.ForEach([&](const InventoryRecord& record) {
        page += "<tr>";
        for (const FieldRow& row : FieldTable) {
            if (row.field == Field::ShowTitle)
                AppendTitle(page, record, CopiedTape(shelf, record));
            else
                page.append("<td>").append(Shown(record, row.field));
        }
        page += '\n';
        out.Spill();
    });
    page += "</tbody>\n</table>\n</div>\n</section>\n";
}

// Some tape has a kind, a place, a condition or a loan to show: the tapes table has their
// columns.
bool AnyShelfFacts(const CataloguePage& page) {
    return std::any_of(page.tapes.begin(), page.tapes.end(), [](const auto& entry) {
        const PageTape& tape = entry.second;
        return !tape.kind.empty() || !tape.location.empty() || !tape.condition.empty() ||
               !tape.lentTo.empty();
    });
}

void AppendLoan(std::string& page, const PageTape& tape) {
    page += "<td>";
    if (tape.lentTo.empty()) return;
    page += HtmlEscaped(tape.lentTo);
    // A date is kept on one line.
    const auto date = [&](std::string_view before, const std::string& when) {
        if (!when.empty())
            page.append(before).append("<time>").append(HtmlEscaped(when)).append("</time>");
    };
    date(", since ", tape.lentSince);
    date(", due ", tape.due);
    // Said in words and weight as well as in colour, for a reader who cannot tell the red,
    // and for a page printed in black.
    if (tape.overdue) page += " <strong class=\"overdue\">overdue</strong>";
}

// The figures of a tape, or of the items on none, as cells.
void AppendFigures(std::string& page, const TapeTotal& tape) {
    for (const int figure : {tape.items, tape.minutes, tape.unknownLength})
        page.append("<td>").append(std::to_string(figure));
    page.append("<td>").append(HtmlEscaped(ExportedValue(tape.lastCounter)));
}

void AppendTapes(TextSink& out, const TapeSummary& summary, const CataloguePage& shelf) {
    std::string& page = out.text;
    const bool facts = AnyShelfFacts(shelf);
    page += "<section id=\"tapes-view\">\n<h2>Tapes</h2>\n<div class=\"scroll\">\n"
            "<table id=\"tapes\">\n<thead><tr>";
    for (const char* heading :
         {"Tape", "Items", "Minutes", "No length", "Last counter", "Length", "Free", "Over"})
        page.append("<th scope=\"col\">").append(heading);
    if (facts)
        for (const char* heading : {"Kind", "Location", "Condition", "Lent to"})
            page.append("<th scope=\"col\" class=\"fact\">").append(heading);
    const int columns = facts ? 12 : 8;
    page += "</thead>\n<tbody>\n";
    const TapeTotal* unlabelled = nullptr;
    for (const TapeTotal& tape : summary.tapes) {
        if (!tape.Labelled()) {
            unlabelled = &tape;
            continue;
        }
        page.append("<tr><td>").append(HtmlEscaped(ExportedValue(tape.label)));
        AppendFigures(page, tape);
        page.append("<td>").append(std::to_string(tape.length));
        page.append("<td>").append(std::to_string(tape.Free()));
        page.append(tape.Over() > 0 ? "<td class=\"over\">" : "<td>")
            .append(std::to_string(tape.Over()));
        if (facts) {
            const auto found = shelf.tapes.find(tape.label);
            if (found == shelf.tapes.end()) {
                page += "<td><td><td><td>";
            } else {
                const PageTape& kept = found->second;
                for (const std::string* text : {&kept.kind, &kept.location, &kept.condition})
                    page.append("<td>").append(HtmlEscaped(*text));
                AppendLoan(page, kept);
            }
        }
        page += '\n';
        out.Spill();
    }
    // The items on no tape are no tape of the count: a row of their own under the tapes.
    page += "</tbody>\n<tfoot>\n";
    const auto emptyCells = [&](int from) {
        for (int column = from; column < columns; ++column) page += "<td>";
    };
    if (unlabelled) {
        page += "<tr class=\"unlabelled\"><td>No tape label";
        AppendFigures(page, *unlabelled);
        emptyCells(5);
        page += '\n';
    }
    page += "<tr class=\"total\"><td>Total";
    for (const int figure : {summary.items, summary.minutes, summary.unknownLength})
        page.append("<td>").append(std::to_string(figure));
    emptyCells(4);
    page += "\n</tfoot>\n</table>\n</div>\n</section>\n";
}

// The summary under the heading; the tapes are counted as the tapes view lists them.
std::string SummaryLine(const TapeSummary& summary) {
    std::string line = Plural(summary.items, "item", "items") + " on " +
                       Plural(summary.LabelledTapes(), "tape", "tapes") + ", " +
                       HoursAndMinutes(summary.minutes) + " recorded";
    const auto unlabelled = std::find_if(summary.tapes.begin(), summary.tapes.end(),
                                         [](const TapeTotal& tape) { return !tape.Labelled(); });
    if (unlabelled != summary.tapes.end())
        line += "; " + Plural(unlabelled->items, "item has", "items have") + " no tape label";
    return line;
}

// The address escaped, a line allowed to break after each / rather than within a word.
std::string BreakableAddress(std::string_view address) {
    std::string shown;
    for (std::size_t at = 0; at < address.size();) {
        const std::size_t slash = std::min(address.find('/', at), address.size() - 1);
        AppendEscapedMarkup(shown, address.substr(at, slash + 1 - at));
        if (address[slash] == '/') shown += "<wbr>";
        at = slash + 1;
    }
    return shown;
}

void AppendHeader(std::string& page, const TapeSummary& summary, const CataloguePage& shelf) {
    const std::string title = HtmlEscaped(shelf.title);
    page += "<header>\n<div class=\"heading\">\n<h1>" + title + "</h1>\n<p class=\"summary\">" +
            SummaryLine(summary) + "</p>\n</div>\n";
    if (!shelf.address.empty()) {
        // The code leads a phone from a printed copy on the shelf back to the page.
        page += "<figure class=\"address\">" +
                QrCodeSvg(QrCodeOf(shelf.address), "QR code of this page's address") +
                "<figcaption>" + BreakableAddress(shelf.address) + "</figcaption></figure>\n";
    }
    page += "</header>\n";
}

bool IsUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscapedMarkup(escaped, text);
    return escaped;
}

std::string FileLink(std::string_view path, std::optional<double> minutes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string link = "file://";
    for (const char character : path) {
        const auto byte = static_cast<unsigned char>(character);
        if (IsUnreserved(byte) || byte == '/') {
            link += character;
        } else {
            link += '%';
            link += Digits[byte >> 4];
            link += Digits[byte & 15];
        }
    }
    if (minutes)
        link += "#t=" + std::to_string(std::lround(std::floor(std::max(*minutes, 0.0) * 60)));
    return link;
}

std::optional<std::string> PageTitleProblem(std::string_view title) {
    if (TrimmedText(title).empty()) return "the title is empty";
    for (std::string_view rest = title; !rest.empty();) {
        const std::optional<Utf8Character> next = FirstUtf8Character(rest);
        if (!next) return "the title is not UTF-8 text";
        if (next->character < 0x20 || (next->character >= 0x7F && next->character < 0xA0))
            return "the title has a control character";
        rest.remove_prefix(next->length);
    }
    return std::nullopt;
}

std::optional<std::string> PageAddressProblem(std::string_view address) {
    if (address.size() > MaxPageAddress)
        return "the address is longer than " + std::to_string(MaxPageAddress) + " characters";
    for (const char character : address)
        if (static_cast<unsigned char>(character) <= ' ' || character == '\x7F')
            return std::string("the address has a blank or a control character");
    // The scheme, in any case, and a host before the path.
    const std::size_t colon = address.find("://");
    std::string scheme(address.substr(0, std::min(colon, address.size())));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (colon == std::string_view::npos || (scheme != "http" && scheme != "https"))
        return std::string("the address is not an http:// or https:// one");
    const std::string_view rest = address.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::string_view host = authority.substr(authority.rfind('@') + 1);
    if (host.empty() || host.front() == ':') return std::string("the address names no host");
    return std::nullopt;
}

std::string HtmlCatalogue(std::span<const InventoryRecord> records) {
    static const CataloguePage none;
    return HtmlCatalogue(records, none);
}

std::string HtmlCatalogue(std::span<const InventoryRecord> records, const CataloguePage& page) {
    TextSink whole;
    WriteHtmlCatalogue(RecordSpan(records), page, whole);
    return std::move(whole.text);
}

void WriteHtmlCatalogue(const RecordSource& records, const CataloguePage& shelf, TextSink& out) {
    // A pass for the tapes and the summary at the top, then one for the items.
    const TapeSummary summary = SummariseTapes(records, shelf.lengths, shelf.shelved);
    std::string& page = out.text;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "script-src " +
            HashSource(ScriptedMark) + " " + HashSource(CatalogueScript) + "; style-src " +
            HashSource(CatalogueStyle) + "; base-uri 'none'; form-action 'none'\">\n";
    page.append("<meta name=\"generator\" content=\"").append(TapologNameAndVersion);
    page.append("\">\n<title>").append(HtmlEscaped(shelf.title)).append("</title>\n<style>");
    page.append(CatalogueStyle).append("</style>\n<script>").append(ScriptedMark);
    page += "</script>\n</head>\n<body>\n";
    AppendHeader(page, summary, shelf);
    page += "<div class=\"controls\" hidden>\n"
            "<input type=\"search\" id=\"search\" placeholder=\"Search every field\" "
            "aria-label=\"Search every field\" autocomplete=\"off\">\n"
            "<div class=\"switch\" role=\"group\" aria-label=\"View\">"
            "<button type=\"button\" data-view=\"items\" aria-pressed=\"true\">Items</button>"
            "<button type=\"button\" data-view=\"tapes\" aria-pressed=\"false\">Tapes</button>"
            "</div>\n<output id=\"count\" aria-live=\"polite\"></output>\n</div>\n<main>\n";
    AppendItems(out, records, shelf);
    AppendTapes(out, summary, shelf);
    page.append("</main>\n<script>")
        .append(CatalogueScript)
        .append("</script>\n</body>\n</html>\n");
}
