/*
 * Turns stored records into one XML document and, as a separate step, packs finished XML into a
 * zip archive held in memory. One table of fields drives both the declarations at the head and the
 * elements of each entry, so the two agree on names. Records come one at a time from their source,
 * and the sink is spilled after each entry, while the packing needs the whole XML at once.
 */
#include "exchange/tellico/TellicoWriter.h"

#include "exchange/ExportedFields.h"
#include "exchange/MarkupEscaping.h"
#include "exchange/tellico/TellicoFields.h"
#include "platform/Errors.h"

#include <new>
#include <vector>

namespace {

// The views point into the caller's text, which has to outlive them. An empty text gives one empty
// value, and a trailing separator an empty last value.
std::vector<std::string_view> SplitValues(std::string_view value) {
    std::vector<std::string_view> values;
    // With "drama; war" the separator is found at 5: "drama" is kept, 7 characters are dropped,
    // and "war" is left for the push after the loop.
    for (std::size_t at; (at = value.find(Separator)) != std::string_view::npos;) {
        values.push_back(value.substr(0, at));
        value.remove_prefix(at + 2);
    }
    values.push_back(value);
    return values;
}

// Compares the whole padded field, so text that merely begins with "n/a" does not count as empty.
bool StoredAsEmpty(const InventoryRecord& record, Field field) {
    return FieldView(record, field) == PadToWidth("n/a", FieldWidth(field));
}

} // namespace

std::string TellicoXml(std::span<const InventoryRecord> records) {
    TextSink whole;
    WriteTellicoXml(RecordSpan(records), whole);
    return std::move(whole.text);
}

void WriteTellicoXml(const RecordSource& records, TextSink& out) {
    std::string& xml = out.text;
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico xmlns=\"";
    xml.append(Namespace).append("\" syntaxVersion=\"11\">\n");
    xml += " <collection title=\"Tapolog\" type=\"3\">\n  <fields>\n";
    for (const TellicoField& tellico : TellicoFieldTable) {
        xml.append("   <field name=\"").append(tellico.name).append("\" title=\"");
        AppendEscapedMarkup(xml, FieldName(tellico.field));
        xml.append("\" category=\"").append(tellico.category);
        xml.append("\" type=\"").append(std::to_string(tellico.type));
        xml.append("\" flags=\"").append(std::to_string(tellico.flags)).append("\" format=\"4\"");
        if (tellico.type == 8)
            xml += ">\n    <prop name=\"column1\">Actor/Actress</prop>\n"
                   "    <prop name=\"column2\">Role</prop>\n"
                   "    <prop name=\"columns\">2</prop>\n   </field>\n";
        else
            xml += "/>\n";
    }
    xml += "  </fields>\n";
    int id = 0;
    records.ForEach([&](const InventoryRecord& record) {
        xml.append("  <entry id=\"").append(std::to_string(++id)).append("\">\n");
        for (const TellicoField& tellico : TellicoFieldTable) {
            // An entry has at least its title.
            if (tellico.field != Field::ShowTitle && StoredAsEmpty(record, tellico.field)) continue;
            const std::string value = ExportedValue(FieldView(record, tellico.field));
            const std::string open = std::string("<") + tellico.name + ">";
            const std::string close = std::string("</") + tellico.name + ">";
            // Bit 0 of the flags marks a field of several values, written one by one inside an
            // element of the plural name; without it the value goes out unsplit.
            if ((tellico.flags & 1) == 0) {
                xml.append("   ").append(open);
                AppendEscapedMarkup(xml, value);
                xml.append(close).append("\n");
                continue;
            }
            xml.append("   <").append(tellico.plural).append(">\n");
            for (const std::string_view one : SplitValues(value)) {
                xml.append("    ").append(open);
                if (tellico.type == 8) xml += "<column>";
                AppendEscapedMarkup(xml, one);
                if (tellico.type == 8) xml += "</column>";
                xml.append(close).append("\n");
            }
            xml.append("   </").append(tellico.plural).append(">\n");
        }
        xml += "  </entry>\n";
        // xml is the sink's own text, so the closing tags, appended after the last spill, are left
        // there for the caller to write out.
        out.Spill();
    });
    xml += " </collection>\n</tellico>\n";
}

std::string TellicoArchive(std::string_view xml) {
    const ZipLibrary* library = LoadZipLibrary();
    if (library == nullptr) throw Failure(NoZipLibrary);
    const ZipLibrary& zip = *library;
    zip_error_t error;
    zip.ErrorInit(&error);
    zip_source_t* target = zip.SourceBufferCreate(nullptr, 0, 0, &error);
    if (target == nullptr) throw std::bad_alloc();
    zip_t* archive = zip.OpenFromSource(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip.SourceFree(target);
        throw std::bad_alloc();
    }
    // The archive's bytes are wanted after it is closed.
    zip.SourceKeep(target);
    // The last 0 leaves the buffer with the caller: libzip reads xml in place, as late as the
    // close, so it must stay alive until then.
    zip_source_t* member = zip.SourceBuffer(archive, xml.data(), xml.size(), 0);
    const bool added =
        member != nullptr && zip.FileAdd(archive, "tellico.xml", member, ZIP_FL_ENC_UTF_8) >= 0;
    // A successful add gives the member to the archive, which then frees it; after a failed one it
    // is still ours to free.
    if (!added) zip.SourceFree(member);
    if (!added || zip.Close(archive) != 0) {
        if (added) zip.Discard(archive);
        zip.SourceFree(target);
        throw Failure("cannot make the zip archive of the Tellico file");
    }
    std::string bytes;
    zip_stat_t stat;
    // A failed stat, open or read leaves bytes empty, which the check below turns into an
    // exception.
    if (zip.SourceStat(target, &stat) == 0 && zip.SourceOpen(target) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t got = zip.SourceRead(target, bytes.data(), bytes.size());
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        zip.SourceClose(target);
    }
    zip.SourceFree(target);
    if (bytes.empty()) throw Failure("cannot make the zip archive of the Tellico file");
    return bytes;
}
