#include "exchange/html/HtmlCatalogue.h"

#include "catalogue/FieldValue.h"
#include "exchange/ExportedFields.h"
#include "exchange/MarkupEscaping.h"
#include "exchange/html/PageAssets.h"
#include "platform/Digest.h"
#include "exchange/ShelfColumns.h"
#include "platform/Version.h"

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

void AppendItems(TextSink& out, const RecordSource& records) {
    std::string& page = out.text;
    page += "<section id=\"items-view\">\n<h2>Items</h2>\n<div class=\"scroll\">\n"
            "<table id=\"items\">\n<thead><tr>";
    for (const FieldRow& row : FieldTable) page.append("<th scope=\"col\">").append(row.name);
    page += "</thead>\n<tbody>\n";
    // End tags of cells and rows are left out, as HTML allows: a tenth of the page's size.
    records.ForEach([&](const InventoryRecord& record) {
        page += "<tr>";
        for (const FieldRow& row : FieldTable) page.append("<td>").append(Shown(record, row.field));
        page += '\n';
        out.Spill();
    });
    page += "</tbody>\n</table>\n</div>\n</section>\n";
}

void AppendTapes(TextSink& out, const TapeSummary& summary) {
    std::string& page = out.text;
    page += "<section id=\"tapes-view\">\n<h2>Tapes</h2>\n<div class=\"scroll\">\n"
            "<table id=\"tapes\">\n<thead><tr>";
    for (const char* heading :
         {"Tape", "Items", "Minutes", "No length", "Last counter", "Length", "Free", "Over"})
        page.append("<th scope=\"col\">").append(heading);
    page += "</thead>\n<tbody>\n";
    for (const TapeTotal& tape : summary.tapes) {
        page.append("<tr><td>")
            .append(tape.Labelled() ? HtmlEscaped(ExportedValue(tape.label)) : "(no label)");
        for (const int figure : {tape.items, tape.minutes, tape.unknownLength})
            page.append("<td>").append(std::to_string(figure));
        page.append("<td>").append(HtmlEscaped(tape.lastCounter));
        if (tape.Labelled()) {
            page.append("<td>").append(std::to_string(tape.length));
            page.append("<td>").append(std::to_string(tape.Free()));
            page.append(tape.Over() > 0 ? "<td class=\"over\">" : "<td>")
                .append(std::to_string(tape.Over()));
        } else {
            page += "<td><td><td>";
        }
        page += '\n';
        out.Spill();
    }
    page += "</tbody>\n<tfoot><tr><td>All tapes";
    for (const int figure : {summary.items, summary.minutes, summary.unknownLength})
        page.append("<td>").append(std::to_string(figure));
    page += "<td><td><td><td></tfoot>\n</table>\n</div>\n</section>\n";
}

} // namespace

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscapedMarkup(escaped, text);
    return escaped;
}

std::string HtmlCatalogue(std::span<const InventoryRecord> records, const TapeLengths& lengths) {
    TextSink whole;
    WriteHtmlCatalogue(RecordSpan(records), lengths, whole);
    return std::move(whole.text);
}

void WriteHtmlCatalogue(const RecordSource& records, const TapeLengths& lengths, TextSink& out) {
    // A pass for the tapes and the summary at the top, then one for the items.
    const TapeSummary summary = SummariseTapes(records, lengths);
    std::string& page = out.text;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "script-src " +
            HashSource(ScriptedMark) + " " + HashSource(CatalogueScript) + "; style-src " +
            HashSource(CatalogueStyle) + "; base-uri 'none'; form-action 'none'\">\n";
    page.append("<meta name=\"generator\" content=\"").append(TapologNameAndVersion);
    page += "\">\n<title>Tapolog catalogue</title>\n<style>";
    page.append(CatalogueStyle).append("</style>\n<script>").append(ScriptedMark);
    page +=
        "</script>\n</head>\n<body>\n<header>\n<h1>Tapolog catalogue</h1>\n<p class=\"summary\">";
    page += Plural(summary.items, "item", "items") + " on " +
            Plural(summary.LabelledTapes(), "tape", "tapes") + ", " +
            HoursAndMinutes(summary.minutes) + " recorded</p>\n</header>\n";
    page += "<div class=\"controls\" hidden>\n"
            "<input type=\"search\" id=\"search\" placeholder=\"Search every field\" "
            "aria-label=\"Search every field\" autocomplete=\"off\">\n"
            "<div class=\"switch\" role=\"group\" aria-label=\"View\">"
            "<button type=\"button\" data-view=\"items\" aria-pressed=\"true\">Items</button>"
            "<button type=\"button\" data-view=\"tapes\" aria-pressed=\"false\">Tapes</button>"
            "</div>\n<output id=\"count\" aria-live=\"polite\"></output>\n</div>\n<main>\n";
    AppendItems(out, records);
    AppendTapes(out, summary);
    page.append("</main>\n<script>")
        .append(CatalogueScript)
        .append("</script>\n</body>\n</html>\n");
}
