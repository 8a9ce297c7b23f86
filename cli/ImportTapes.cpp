/*
 * Gathers what imported items say of their tapes and adds it to the tape file without overwriting
 * what stands there. Items are first grouped by label in the form the records hold, the first item
 * of each tape speaking for it and contradictions becoming warnings. Then the tape file is loaded,
 * its gaps are filled, and it is saved once if anything changed. The caller must hold the
 * directory's lock and call this after the items are written, since a Failure here is turned into
 * a warning.
 */
#include "cli/ImportTapes.h"

#include "cli/TapeShelf.h"

#include "platform/Cp437.h"
#include "platform/Errors.h"
#include "shelf/TapeFile.h"
#include "store/InventoryFile.h"

#include <map>

namespace {

// The label as the tape file names the item's tape: as the record holds it (code page 437,
// without the blanks around it), shown in UTF-8; empty for none.
std::string LabelOf(const std::string& read) {
    // Converted before trimming and comparing, so that labels which come out as the same code page
    // 437 bytes count as one tape.
    const std::string stored = Utf8ToCp437(read);
    const auto first = stored.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // For "  A12 " the first non-blank is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are
    // kept.
    const std::string trimmed = stored.substr(first, stored.find_last_not_of(' ') - first + 1);
    if (trimmed == "n/a" || trimmed == "N/A") return {};
    std::string label;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char byte : trimmed) label += Cp437Glyph(static_cast<std::uint8_t>(byte));
    return label;
}

// A date as collection managers write it: 2027-01-02, or 02/01/2027 day first.
std::optional<IsoDate> DateOf(const std::string& text) {
    if (const auto iso = ParseIsoDate(text)) return iso;
    // 02/01/2027 is put together as 2027, 01, 02 and parsed as 2027-01-02, so the ISO parser
    // decides on both forms.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/')
        return ParseIsoDate(text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2));
    return std::nullopt;
}

} // namespace

ShelvedTapes ShelveTapeFacts(FileSystem& files, int directory,
                             const std::vector<ItemTapeFacts>& facts, const std::string& source) {
    ShelvedTapes shelved;
    if (facts.empty()) return shelved;
    // The first item of each tape tells of it; the others only where they say otherwise.
    std::map<std::string, const ItemTapeFacts*> first;
    // The map sorts by label; this keeps the order of the file for the updates and their warnings.
    std::vector<std::string> order;
    std::size_t unlabelled = 0;
    for (const ItemTapeFacts& item : facts) {
        const std::string label = LabelOf(item.label);
        if (label.empty()) {
            ++unlabelled;
            continue;
        }
        // emplace leaves an entry that is already there, so the first item stays. The pointers
        // lead into facts, which must not change during the call.
        const auto [at, added] = first.emplace(label, &item);
        if (added) {
            order.push_back(label);
            continue;
        }
        // Only two filled-in values that differ are a conflict; an item that leaves one empty
        // contradicts nothing. Items are numbered from 0 but told from 1.
        const TapeFacts& kept = at->second->facts;
        const auto differs = [](const std::string& a, const std::string& b) {
            return !a.empty() && !b.empty() && a != b;
        };
        if (differs(kept.kind, item.facts.kind) || differs(kept.location, item.facts.location) ||
            differs(kept.loanTo, item.facts.loanTo))
            shelved.warnings.push_back(source + ": item " + std::to_string(item.item + 1) +
                                       " tells otherwise of tape " + label + " than item " +
                                       std::to_string(at->second->item + 1) +
                                       ": the first is kept in " + TapeFileName);
    }
    // The tape file knows a tape by its label: what an item without one tells is lost, and
    // said so once.
    if (unlabelled > 0)
        shelved.warnings.push_back(
            source + ": the medium, place or loan of " +
            (unlabelled == 1 ? std::string("1 item") : std::to_string(unlabelled) + " items") +
            " without a tape label " + (unlabelled == 1 ? "was" : "were") + " not kept");
    if (order.empty()) return shelved;
    try {
        InventoryFile inventory(files, directory);
        inventory.OpenForReading();
        const std::string shown = TapeFileShown(inventory, "");
        TapeFile tapes = LoadTapeFile(files, inventory.RealDirectory(), shown);
        const IsoDate today = Today();
        for (const std::string& label : order) {
            const TapeFacts& told = first[label]->facts;
            // A tape the file does not know yet starts from empty details.
            TapeDetails details = tapes.Tape(label).value_or(TapeDetails{});
            bool changed = false;
            if (details.kind.empty() && !told.kind.empty()) {
                // Looked up only when the tape has no kind yet, so an unknown medium is not
                // reported for a tape whose kind is settled.
                if (const auto kind = CanonicalTapeKind(told.kind)) {
                    details.kind = *kind;
                    changed = true;
                } else {
                    shelved.warnings.push_back(source + ": tape " + label + "'s medium '" +
                                               told.kind +
                                               "' is no kind of tape the tape file "
                                               "knows: not kept");
                }
            }
            if (details.location.empty() && !told.location.empty()) {
                details.location = told.location;
                changed = true;
            }
            if (!told.loanTo.empty() && !details.OpenLoan()) {
                // A start that is missing or no date becomes today; a due date like that is left
                // open.
                details.loans.push_back({told.loanTo, DateOf(told.loanSince).value_or(today),
                                         DateOf(told.loanDue), std::nullopt});
                changed = true;
            }
            // Keeps the count to tapes that gained something, and with none of them the file is
            // not rewritten.
            if (!changed) continue;
            tapes.SetTape(label, details);
            ++shelved.tapes;
        }
        if (shelved.tapes > 0) {
            const std::vector<std::string> warnings =
                SaveTapeFile(files, inventory.RealDirectory(), shown, tapes);
            shelved.warnings.insert(shelved.warnings.end(), warnings.begin(), warnings.end());
        }
        inventory.Close();
    } catch (const Failure& failure) {
        // The count may already stand above 0 when the save fails; reset, it keeps the summary
        // from claiming tapes that were not kept. Warnings gathered before the failure stay.
        shelved.tapes = 0;
        shelved.warnings.push_back(std::string(failure.what()) +
                                   ": what the file tells of its tapes was not kept");
    }
    return shelved;
}
