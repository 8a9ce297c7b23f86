// Any bytes as a file to import, in every format import reads (CSV, JSON, JSON Lines,
// Tellico's XML or archive, GCstar's and CLZ Movies' XML, another data file) and with every
// way of reading it (an encoding, a delimiter, strict columns, stand-ins, cutting,
// duplicates left out): either a clear report and the data file exactly as it was, or
// every item appended whole after the items already there.

#include "FuzzDirectory.h"
#include "cli/Import.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the format and the options.
    std::vector<Format> formats;
    for (const FormatRow& row : Formats())
        if (row.uses & ImportUse) formats.push_back(row.format);
    const std::uint8_t choice = data[0];
    const Format format = formats[choice % formats.size()];
    ImportOptions options;
    options.store.transliterate = (choice & 0x08) != 0;
    options.store.truncate = (choice & 0x10) != 0;
    options.skipDuplicates = (choice & 0x20) != 0;
    options.columns.strict = (choice & 0x40) != 0;
    if (choice & 0x80) options.encoding = "cp1252";
    if ((choice & 0x88) == 0x88) options.delimiter = ';';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Two items and a piece of a third, which an append writes over.
    const std::string before = std::string(2 * RecordSize, 'b') + std::string(99, 'p');
    const std::filesystem::path file = FuzzDirectory() / "Tapolog.Dat";
    WriteFileBytes(file, before);
    const ReadItemsResult result = [&] {
        const OpenDirectory directory(FuzzDirectory());
        Require(directory.fd >= 0);
        return ImportText(directory.fd, SystemFileSystem(), format, text, "fuzz", false, options);
    }();

    const std::string after = ReadFileBytes(file);
    if (!result.Ok()) {
        Require(!result.problems.empty());
        Require(result.problemCount >= static_cast<int>(result.problems.size()));
        // Each names the file first: at a place in it, or as a whole ("fuzz is not UTF-8").
        for (const std::string& problem : result.problems)
            Require(problem.starts_with("fuzz:") || problem.starts_with("fuzz "));
        Require(after == before);
        return 0;
    }
    Require(result.problems.empty());
    if (result.records.empty()) {
        Require(after == before);
        return 0;
    }
    std::string expected = before.substr(0, 2 * RecordSize);
    for (const InventoryRecord& record : result.records)
        expected.append(record.begin(), record.end());
    Require(after == expected);
    return 0;
}
