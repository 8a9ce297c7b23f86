/*
 * Joins the inventory's items with the tape file kept beside it. Items store their labels padded
 * and in code page 437, while the tape file and the command line use UTF-8, so items are compared
 * through TapeLabelOf, and labels bound for the totals go back through Utf8ToCp437. Loading and
 * saving both use the directory the open inventory holds, so they reach the same tape file.
 */
#include "cli/TapeShelf.h"

#include "catalogue/FieldValue.h"
#include "cli/Command.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <unistd.h>

std::string TapeLabelOf(const InventoryRecord& record) {
    const std::string_view stored = FieldView(record, Field::TapeLabel);
    if (HasNoLabel(stored)) return {};
    std::string label;
    for (const char byte : Trimmed(stored)) label += Cp437Glyph(static_cast<std::uint8_t>(byte));
    return label;
}

std::string TypedLabel(const std::string& typed) {
    return std::string(TrimmedText(typed));
}

std::string TapeFileShown(const InventoryFile& file, const std::string& underDirectory) {
    if (file.Linked() && file.IsOpen() && file.RealDirectory() >= 0) {
        // Beside the file the link leads to, named by where that directory is now.
        char path[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(file.RealDirectory());
        const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
        // readlink writes no terminating zero, so the string is built from the returned length. On
        // an error (-1) the name is made from underDirectory instead.
        if (length > 0)
            return std::string(path, static_cast<std::size_t>(length)) + "/" + TapeFileName;
    }
    return AsTried(underDirectory, TapeFileName);
}

void KeptLengths(const TapeFile& tapes, TapeLengths& lengths) {
    for (const std::string& label : tapes.Labels())
        if (const auto length = tapes.Tape(label)->length)
            lengths.kept[Utf8ToCp437(label)] = *length;
}

std::vector<std::string> ShelvedLabels(const TapeFile& tapes) {
    std::vector<std::string> labels;
    for (const std::string& label : tapes.Labels()) labels.push_back(Utf8ToCp437(label));
    return labels;
}

TapeShelf::TapeShelf(const std::string& underDirectory, Access access)
    : inventory(access), shown(TapeFileShown(inventory.File(), underDirectory)) {
    // Loaded in the body, not in the initialiser list: tapes is declared before inventory, whose
    // directory and hold must exist before the file is read.
    tapes = LoadTapeFile(SystemFileSystem(), inventory.File().RealDirectory(), shown);
}

bool TapeShelf::Known(const std::string& label) const {
    if (tapes.Tape(label)) return true;
    bool found = false;
    Records().ForEach(
        [&](const InventoryRecord& record) { found = found || TapeLabelOf(record) == label; });
    return found;
}

std::vector<InventoryRecord> TapeShelf::Recordings(const std::string& label) const {
    std::vector<InventoryRecord> on;
    Records().ForEach([&](const InventoryRecord& record) {
        if (TapeLabelOf(record) == label) on.push_back(record);
    });
    const auto counter = [](const InventoryRecord& record) {
        return WholeNumber(FieldView(record, Field::TapeCounter))
            .value_or(std::numeric_limits<int>::max());
    };
    // Stable, so items with equal counters, and those that all got the int maximum, stay in record
    // order.
    std::stable_sort(on.begin(), on.end(), [&](const InventoryRecord& a, const InventoryRecord& b) {
        return counter(a) < counter(b);
    });
    return on;
}

std::vector<std::string> TapeShelf::Save() {
    return SaveTapeFile(SystemFileSystem(), inventory.File().RealDirectory(), shown, tapes);
}
