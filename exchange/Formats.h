#pragma once
// exchange/ holds the readers and writers of items outside the program, one folder a
// format (csv/, json/, tellico/, dat/, html/, text/, table/, tsv/), and at its top what
// they all share: the one table of the formats the shell speaks (this header), the fields'
// names and exported values (ExportedFields.h), the columns of a file (Columns.h),
// encodings (Encodings.h, platform/Transliteration.h), values stored with their way forward
// (StoreItems.h), duplicates (Duplicates.h), the problems told (Problems.h) and a whole
// import checked (ReadItems.h). It stands on catalogue/ and store/; the shell's commands
// call it, the screens never do.
//
// The formats: each one row, with its name on the command line, the file extensions and
// first bytes it is known by, its reader and its writer (either may be absent), the
// commands that offer it and what their --help says of it.

#include "catalogue/RecordSource.h"
#include "catalogue/TapeTotals.h"
#include "exchange/Encodings.h"
#include "exchange/ReadItems.h"
#include "exchange/WrittenItems.h"
#include "exchange/csv/CsvDialect.h"
#include "exchange/html/HtmlCatalogue.h"
#include "platform/DateTime.h"
#include "platform/TextSink.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every format, in the order of the table (and of --help, completion and the manual page).
enum class Format {
    Text,
    Csv,
    Json,
    JsonLines,
    Tellico,
    Gcstar,
    Clz,
    Dat,
    Html,
    Table,
    Tsv // the last format
};
inline constexpr int FormatCount = static_cast<int>(Format::Tsv) + 1;

// The commands that offer a format for --format.
// ColumnsUse: a list in it takes --columns, the fields chosen and their order.
enum FormatUse : unsigned {
    ImportUse = 1u << 0,
    ExportUse = 1u << 1,
    ListUse = 1u << 2,
    ColumnsUse = 1u << 3
};

// What a writer is given: the records in their order; for a listing, the list's title and
// the moment on its page headers; for CSV its dialect and encoding; for Tellico whether the
// bare XML is wanted rather than its archive; for the catalogue page, what it shows besides
// the items (none: the tapes as the items alone tell them, the default title).
struct ItemsToWrite {
    const RecordSource& records;
    std::string_view listTitle;
    DateTime now;
    CsvDialect dialect{};
    const TextEncoder* encoder = nullptr; // none: UTF-8
    bool bareXml = false;
    const CataloguePage* page = nullptr;
    // The columns of a list, in their order (none: every field, and the whole record where
    // the format writes one); for a table, the width to fit.
    std::span<const Field> columns = {};
    int width = 80;
};

struct FormatRow {
    Format format;
    const char* name;                             // its --format value
    const char* title;                            // what a message calls a file in it
    std::span<const std::string_view> extensions; // of a file name in it, with the dot
    // Whether a file's bytes are in this format; none: never told by its bytes.
    bool (*recognise)(std::string_view bytes);
    // The items of a file's bytes; none: not read.
    TextItems (*read)(std::string_view bytes, const ImportOptions& options);
    // Writes the items to out as they are made; none: not written. What it tells of them
    // (problems, characters replaced) is told once it is done; out then holds what was made
    // whether or not there were problems.
    WrittenItems (*write)(const ItemsToWrite& items, TextSink& out);
    unsigned uses;    // FormatUse bits: import needs read, export and list need write
    const char* note; // said after its name in --help, in parentheses; none: nothing
};

// The format's row.
const FormatRow& FormatOf(Format format);

// The rows, one for each format in enum order.
std::span<const FormatRow> Formats();

// The format of that --format name, if there is one.
std::optional<Format> FormatNamed(std::string_view name);

// The --format names a command offers, in the table's order.
std::vector<std::string> FormatNames(FormatUse use);

// What a command's --help says of its --format values: "csv (the default) or json". Each
// name with its note, the default's being "the default" where it has none of its own.
std::string FormatChoices(FormatUse use, Format byDefault);

// The format a file name's extension says (case ignored), among those the command offers.
std::optional<Format> FormatOfName(std::string_view fileName, FormatUse use);

// The format a file's bytes say, among those the command offers: [ or { JSON, <?xml or
// <tellico Tellico's XML (in UTF-8, or in UTF-16 with or without a byte-order mark), PK
// its archive, whole 340-byte records without a line end a data file. Nothing else is
// told by its bytes (import takes it as delimited text).
std::optional<Format> FormatOfBytes(std::string_view bytes, FormatUse use);

// The bytes are text in some encoding: UTF-16, or no NUL and hardly a control character
// but the blanks and line ends among the first few thousand (random bytes, an image or an
// archive are not).
bool LooksLikeText(std::string_view bytes);

// The format import reads a file in when no --format is given. Its name (empty for
// standard input) decides where the bytes say nothing against it: bytes that tell no format
// are delimited text or a data file that ends in a piece of a record, as the name says; a
// file named as delimited text is text even where its bytes look like whole records (one
// line of 340 bytes); and bytes that are no text at all are read as the name says, its
// reader saying what they are not. Without a name the bytes decide, delimited text when
// they tell nothing. contrary is what the bytes say when that is not what the name says:
// the file is then not read.
struct ImportFormat {
    Format format;
    std::optional<Format> contrary;
};
ImportFormat ImportFormatOf(std::string_view fileName, std::string_view bytes);
