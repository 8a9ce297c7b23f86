#include "exchange/Formats.h"

#include "exchange/clz/ClzReader.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/dat/DataFileReader.h"
#include "exchange/gcstar/GcstarReader.h"
#include "exchange/html/HtmlCatalogue.h"
#include "exchange/json/JsonReader.h"
#include "exchange/json/JsonWriter.h"
#include "exchange/table/TableWriter.h"
#include "exchange/tellico/TellicoReader.h"
#include "exchange/tellico/TellicoWriter.h"
#include "exchange/text/ListingWriter.h"
#include "exchange/tsv/TsvWriter.h"

#include <strings.h>

namespace {

constexpr std::string_view CsvExtensions[] = {".csv", ".tsv", ".txt"};
constexpr std::string_view JsonExtensions[] = {".json"};
constexpr std::string_view JsonLinesExtensions[] = {".jsonl", ".ndjson"};
constexpr std::string_view TellicoExtensions[] = {".tc", ".xml"};
constexpr std::string_view GcstarExtensions[] = {".gcs"};
constexpr std::string_view DatExtensions[] = {".dat"};
constexpr std::string_view HtmlExtensions[] = {".html", ".htm"};

// The first characters of the text, decoded, after a byte order mark and any blanks.
std::string Opening(std::string_view bytes) {
    return TextOpening(bytes, 16);
}

// JSON Lines opens with a line that is one whole object, and has more lines.
bool LooksLikeJsonLinesFile(std::string_view bytes) {
    return LooksLikeJsonLines(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
}

// JSON opens with an array or an object (and is not JSON Lines).
bool LooksLikeJson(std::string_view bytes) {
    const std::string opening = Opening(bytes);
    return (opening.starts_with('[') || opening.starts_with('{')) && !LooksLikeJsonLinesFile(bytes);
}

// The opening of XML, far enough to hold its root element's name and attributes.
std::string XmlOpening(std::string_view bytes) {
    return TextOpening(bytes, 512);
}

bool LooksLikeGcstarFile(std::string_view bytes) {
    return LooksLikeGcstar(XmlOpening(bytes));
}

bool LooksLikeClzFile(std::string_view bytes) {
    return LooksLikeClz(XmlOpening(bytes));
}

// Tellico's XML (XML that is none of the other collection managers'), or the zip archive
// of its .tc file.
bool LooksLikeTellico(std::string_view bytes) {
    if (bytes.starts_with("PK\x03\x04")) return true;
    const std::string opening = XmlOpening(bytes);
    return (opening.starts_with("<?xml") || opening.starts_with("<tellico")) &&
           !LooksLikeGcstar(opening) && !LooksLikeClz(opening);
}

// Whole records, and no line end that text would have.
bool LooksLikeDataFile(std::string_view bytes) {
    // Empty input must be ruled out by itself, as 0 is also a multiple of RecordSize. The search
    // for line ends keeps out a text whose length happens to be a multiple.
    return !bytes.empty() && bytes.size() % RecordSize == 0 &&
           bytes.find_first_of("\r\n") == std::string_view::npos;
}

// The text of a CSV or JSON file in UTF-8 (the bytes themselves, after a byte-order mark,
// where they are meant as UTF-8), or the problem that it is not text.
std::optional<std::string_view> DecodedFile(std::string_view bytes, const ImportOptions& options,
                                            TextItems& read, std::string& converted) {
    const bool guessing = options.encoding == AutoEncoding;
    std::string encoding = guessing ? std::string() : options.encoding;
    if (encoding.empty() && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") &&
        UnmarkedUtf16Of(bytes) == UnmarkedUtf16::None) {
        const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        // Text in another encoding is told once, with what it seems to be, rather than at
        // every value it makes no UTF-8 of; --encoding auto takes that guess.
        const std::optional<Utf8Fault> fault = FirstUtf8Fault(text);
        // Bytes with NULs are no text in any of those encodings: the reader says what not.
        if (!fault || text.find('\0') != std::string_view::npos) return text;
        const std::optional<EncodingGuess> guess = GuessEncoding(bytes);
        if (!guessing || !guess) {
            read.problems.push_back(
                {WholeFile,
                 NotUtf8Message(text, fault->offset, guess) +
                     (guessing ? "; --encoding auto found no encoding it reads as" : "")});
            return std::nullopt;
        }
        read.notes.push_back({WholeFile, "is read as " + guess->title + " (--encoding " +
                                             guess->name +
                                             "), the encoding --encoding auto takes it for"});
        encoding = guess->name;
    }
    DecodeFailure failure;
    std::optional<std::string> text = DecodeText(bytes, encoding, failure);
    if (!text) {
        read.problems.push_back({failure.line, failure.message});
        return std::nullopt;
    }
    converted = std::move(*text);
    return converted;
}

// The items a reader finds in the file's text once it is decoded, after what the decoding
// noted; what makes the bytes no text is the reading's one problem.
template <class Reader>
TextItems ReadDecoded(std::string_view bytes, const ImportOptions& options, Reader&& reader) {
    TextItems decoding;
    std::string converted;
    const std::optional<std::string_view> text = DecodedFile(bytes, options, decoding, converted);
    if (!text) return decoding;
    TextItems items = reader(*text);
    items.notes.insert(items.notes.begin(), decoding.notes.begin(), decoding.notes.end());
    return items;
}

TextItems ReadCsvFile(std::string_view bytes, const ImportOptions& options) {
    return ReadDecoded(bytes, options, [&](std::string_view text) {
        return ReadCsvItems(text, options.delimiter != 0 ? options.delimiter : SniffDelimiter(text),
                            options.columns, &options);
    });
}

// JSON's text decoded, then read by the reader of its layout.
TextItems ReadDecodedJson(std::string_view bytes, const ImportOptions& options,
                          TextItems (*Read)(std::string_view, const ColumnRules&,
                                            const ImportOptions*)) {
    return ReadDecoded(bytes, options, [&](std::string_view text) {
        return Read(text, options.columns, &options);
    });
}

TextItems ReadJsonFile(std::string_view bytes, const ImportOptions& options) {
    return ReadDecodedJson(bytes, options, ReadJsonItems);
}

TextItems ReadJsonLinesFile(std::string_view bytes, const ImportOptions& options) {
    return ReadDecodedJson(bytes, options, ReadJsonLines);
}

TextItems ReadTellicoFile(std::string_view bytes, const ImportOptions& options) {
    return ReadTellico(bytes, &options);
}

TextItems ReadGcstarFile(std::string_view bytes, const ImportOptions& options) {
    return ReadGcstar(bytes, &options);
}

TextItems ReadClzFile(std::string_view bytes, const ImportOptions& options) {
    return ReadClz(bytes, &options);
}

TextItems ReadOtherDataFile(std::string_view bytes, const ImportOptions&) {
    DataFileItems items = ReadDataFileItems(bytes);
    TextItems read;
    read.items = std::move(items.records);
    if (items.tailBytes > 0)
        read.notes.push_back({0, "the last " + std::to_string(items.tailBytes) +
                                     " bytes are a piece of a record, not taken"});
    return read;
}

// Every field, in record order.
constexpr std::array<Field, FieldCount> AllFields = [] {
    std::array<Field, FieldCount> fields{};
    for (int f = 0; f < FieldCount; ++f) fields[static_cast<std::size_t>(f)] = Field(f);
    return fields;
}();

std::span<const Field> ColumnsOf(const ItemsToWrite& items) {
    // AllFields lasts as long as the program, so the span is still valid after the return. Chosen
    // columns remain the caller's.
    return items.columns.empty() ? std::span<const Field>(AllFields) : items.columns;
}

WrittenItems WriteCsv(const ItemsToWrite& items, TextSink& out) {
    static const TextEncoder utf8;
    if (items.columns.empty())
        return WriteItemsCsv(items.records, items.dialect, items.encoder ? *items.encoder : utf8,
                             out);
    WriteColumnsCsv(items.records, items.columns, items.dialect, out);
    return {};
}

WrittenItems WriteJson(const ItemsToWrite& items, TextSink& out) {
    if (items.columns.empty())
        WriteItemsJson(items.records, out);
    else
        WriteColumnsJson(items.records, items.columns, out);
    return {};
}

WrittenItems WriteTellico(const ItemsToWrite& items, TextSink& out) {
    if (items.bareXml) {
        WriteTellicoXml(items.records, out);
        return {};
    }
    // The archive is made of the whole XML at once.
    TextSink xml;
    WriteTellicoXml(items.records, xml);
    out.text += TellicoArchive(xml.text);
    return {};
}

WrittenItems WriteDataFile(const ItemsToWrite& items, TextSink& out) {
    items.records.ForEach([&](const InventoryRecord& record) {
        out.text.append(reinterpret_cast<const char*>(record.data()), RecordSize);
        out.Spill();
    });
    return {};
}

WrittenItems WriteListing(const ItemsToWrite& items, TextSink& out) {
    WriteListingUtf8(items, out);
    return {};
}

WrittenItems WriteHtml(const ItemsToWrite& items, TextSink& out) {
    static const CataloguePage plain;
    WriteHtmlCatalogue(items.records, items.page ? *items.page : plain, out);
    return {};
}

WrittenItems WriteTable(const ItemsToWrite& items, TextSink& out) {
    WriteItemsTable(items.records, ColumnsOf(items), items.width, out);
    return {};
}

WrittenItems WriteTsv(const ItemsToWrite& items, TextSink& out) {
    WriteItemsTsv(items.records, ColumnsOf(items), out);
    return {};
}

// One row a format. The switch names every format, so that one added to the enum fails to
// compile until it has its row.
constexpr FormatRow RowOf(Format format) {
    switch (format) {
    case Format::Text:
        return {Format::Text, "text",  "the printed listing", {}, nullptr, nullptr,
                WriteListing, ListUse, "the printed listing"};
    case Format::Csv:
        return {Format::Csv,   "csv",    "delimited text (CSV)",
                CsvExtensions,
                nullptr, // what is not recognised otherwise is taken as delimited text
                ReadCsvFile,   WriteCsv, ImportUse | ExportUse | ListUse | ColumnsUse,
                nullptr};
    case Format::Json:
        return {
            Format::Json,  "json",       "JSON",    JsonExtensions,
            LooksLikeJson, ReadJsonFile, WriteJson, ImportUse | ExportUse | ListUse | ColumnsUse,
            nullptr};
    case Format::JsonLines:
        return {Format::JsonLines,       "jsonl",           "JSON Lines", JsonLinesExtensions,
                LooksLikeJsonLinesFile,  ReadJsonLinesFile, nullptr,      ImportUse,
                "one JSON object a line"};
    case Format::Tellico:
        return {Format::Tellico,  "tellico",       "a Tellico file", TellicoExtensions,
                LooksLikeTellico, ReadTellicoFile, WriteTellico,     ImportUse | ExportUse,
                nullptr};
    case Format::Gcstar:
        return {Format::Gcstar,
                "gcstar",
                "a GCstar collection",
                GcstarExtensions,
                LooksLikeGcstarFile,
                ReadGcstarFile,
                nullptr,
                ImportUse,
                "GCstar's films"};
    case Format::Clz:
        return {Format::Clz, "clz",     "CLZ Movies' XML",       {}, LooksLikeClzFile, ReadClzFile,
                nullptr,     ImportUse, "CLZ Movies' XML export"};
    case Format::Dat:
        return {Format::Dat,
                "dat",
                "a Tapolog data file",
                DatExtensions,
                LooksLikeDataFile,
                ReadOtherDataFile,
                WriteDataFile,
                ImportUse | ExportUse,
                nullptr};
    case Format::Html:
        return {Format::Html, "html",    "a catalogue page", HtmlExtensions, nullptr,
                nullptr,      WriteHtml, ExportUse,          nullptr};
    case Format::Table:
        return {Format::Table,        "table", "a table", {}, nullptr, nullptr, WriteTable,
                ListUse | ColumnsUse, nullptr};
    case Format::Tsv:
        return {Format::Tsv, "tsv",    "tab-separated values", {},     nullptr,
                nullptr,     WriteTsv, ListUse | ColumnsUse,   nullptr};
    }
    throw "a format without a row";
}

// Each row is its format's, and a command offers only what the row can do for it.
constexpr bool RowsAreWhole() {
    for (int f = 0; f < FormatCount; ++f) {
        const FormatRow row = RowOf(Format(f));
        if (row.format != Format(f) || row.name == nullptr) return false;
        if ((row.uses & ImportUse) && row.read == nullptr) return false;
        if ((row.uses & (ExportUse | ListUse)) && row.write == nullptr) return false;
        if ((row.uses & ColumnsUse) && !(row.uses & ListUse)) return false;
    }
    return true;
}
static_assert(RowsAreWhole(), "each format's row must be its own and offer only what it can do");

constexpr std::array<FormatRow, FormatCount> Table = [] {
    std::array<FormatRow, FormatCount> rows{};
    for (int f = 0; f < FormatCount; ++f) rows[static_cast<std::size_t>(f)] = RowOf(Format(f));
    return rows;
}();

} // namespace

const FormatRow& FormatOf(Format format) {
    // The format's number is its index, which holds because the table is filled in number order.
    return Table[static_cast<std::size_t>(format)];
}

std::span<const FormatRow> Formats() {
    return Table;
}

// The name must match exactly, case included: "csv" is found, "CSV" is not.
std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatRow& row : Table)
        if (row.name == name) return row.format;
    return std::nullopt;
}

std::vector<std::string> FormatNames(FormatUse use) {
    std::vector<std::string> names;
    for (const FormatRow& row : Table)
        if (row.uses & use) names.push_back(row.name);
    return names;
}

std::string FormatChoices(FormatUse use, Format byDefault) {
    std::vector<std::string> choices;
    for (const FormatRow& row : Table) {
        if (!(row.uses & use)) continue;
        std::string choice = row.name;
        // A note takes the place of the default mark, so Text shows "the printed listing" even
        // when it is the default.
        if (row.note)
            choice.append(" (").append(row.note).append(")");
        else if (row.format == byDefault)
            choice += " (the default)";
        choices.push_back(choice);
    }
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The last choice is joined with "or" and the earlier ones with commas: three names read
        // "a, b or c", and a single one has no separator.
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

std::optional<Format> FormatOfName(std::string_view fileName, FormatUse use) {
    for (const FormatRow& row : Table) {
        // Rows without the use are passed over, so a name ending in .html gives no format for an
        // import.
        if (!(row.uses & use)) continue;
        // The name must be longer than the extension, which keeps the subtraction from wrapping
        // round and means that a file called just ".csv" has no format by name. Case is ignored.
        for (const std::string_view extension : row.extensions)
            if (fileName.size() > extension.size() &&
                strncasecmp(fileName.data() + fileName.size() - extension.size(), extension.data(),
                            extension.size()) == 0)
                return row.format;
    }
    return std::nullopt;
}

// Rows without a recogniser are skipped, so CSV is never the answer here; an empty result leaves
// that choice to the caller.
std::optional<Format> FormatOfBytes(std::string_view bytes, FormatUse use) {
    for (const FormatRow& row : Table)
        if ((row.uses & use) && row.recognise && row.recognise(bytes)) return row.format;
    return std::nullopt;
}

bool LooksLikeText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        UnmarkedUtf16Of(bytes) != UnmarkedUtf16::None)
        return true;
    const std::string_view sample = bytes.substr(0, 4096);
    std::size_t controls = 0;
    for (const char c : sample) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0) return false;
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') ++controls;
    }
    return controls * 100 <= sample.size();
}

ImportFormat ImportFormatOf(std::string_view fileName, std::string_view bytes) {
    const std::optional<Format> fromBytes = FormatOfBytes(bytes, ImportUse);
    const std::optional<Format> fromName =
        fileName.empty() ? std::nullopt : FormatOfName(fileName, ImportUse);
    if (!fromName) return {fromBytes.value_or(Format::Csv), std::nullopt};
    // Bytes that tell nothing are delimited text only when they are text at all: otherwise
    // the name's reader says what is wrong with them.
    const bool agree = fromBytes == fromName ||
                       (!fromBytes && (fromName == Format::Csv || fromName == Format::Dat ||
                                       !LooksLikeText(bytes))) ||
                       (fromBytes == Format::Dat && fromName == Format::Csv);
    // XML named .xml is read as the collection manager its root element names.
    if (fromName == Format::Tellico && (fromBytes == Format::Gcstar || fromBytes == Format::Clz))
        return {*fromBytes, std::nullopt};
    // JSON Lines named as JSON is read as what it is.
    if (fromName == Format::Json && fromBytes == Format::JsonLines)
        return {*fromBytes, std::nullopt};
    if (agree) return {*fromName, std::nullopt};
    return {*fromName, fromBytes.value_or(Format::Csv)};
}
