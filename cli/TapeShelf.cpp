#include "cli/TapeShelf.h"

#include "catalogue/FieldValue.h"
#include "catalogue/TapeTotals.h"
#include "cli/Command.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <climits>
#include <unistd.h>
#include <limits>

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

TapeShelf::TapeShelf(const std::string& underDirectory)
    : inventory(SystemFileSystem(), directory.Descriptor()) {
    if (inventory.OpenForReading()) {
        records.resize(static_cast<std::size_t>(inventory.ItemCount));
        if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
    }
    shown = AsTried(underDirectory, TapeFileName);
    if (inventory.Linked() && inventory.RealDirectory() != directory.Descriptor()) {
        // Beside the file the link leads to, named by where that directory is now.
        char path[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(inventory.RealDirectory());
        const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
        if (length > 0)
            shown = std::string(path, static_cast<std::size_t>(length)) + "/" + TapeFileName;
    }
    tapes = LoadTapeFile(SystemFileSystem(), inventory.RealDirectory(), shown);
}

TapeShelf::~TapeShelf() {
    if (inventory.IsOpen()) inventory.Close();
}

bool TapeShelf::Known(const std::string& label) const {
    if (tapes.Tape(label)) return true;
    return std::any_of(records.begin(), records.end(),
                       [&](const InventoryRecord& record) { return TapeLabelOf(record) == label; });
}

std::vector<const InventoryRecord*> TapeShelf::Recordings(const std::string& label) const {
    std::vector<const InventoryRecord*> on;
    for (const InventoryRecord& record : records)
        if (TapeLabelOf(record) == label) on.push_back(&record);
    const auto counter = [](const InventoryRecord* record) {
        return WholeNumber(FieldView(*record, Field::TapeCounter))
            .value_or(std::numeric_limits<int>::max());
    };
    std::stable_sort(on.begin(), on.end(), [&](const InventoryRecord* a, const InventoryRecord* b) {
        return counter(a) < counter(b);
    });
    return on;
}

std::vector<std::string> TapeShelf::Save() {
    return SaveTapeFile(SystemFileSystem(), inventory.RealDirectory(), shown, tapes);
}
