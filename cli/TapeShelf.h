#pragma once
// The shelf as the tape commands see it: the inventory's items and the tape file beside the
// data file (where a link to the data file leads). A command that only reads them holds the
// data file shared, beside a running Tapolog; one that writes the tape file back whole holds
// the directory's lock from the reading to the writing.

#include "catalogue/TapeTotals.h"
#include "cli/WholeInventory.h"
#include "shelf/TapeFile.h"
#include "store/InventoryRecord.h"

#include <string>
#include <vector>

// A tape's label as the tape file and the command line name it: the item's Tape Label/#
// without its padding, in UTF-8; empty for an item on no known tape (blank or "n/a").
std::string TapeLabelOf(const InventoryRecord& record);
// A label as typed, without the blanks around it.
std::string TypedLabel(const std::string& typed);

// The tape file beside the inventory's data file (beside the file a link to it leads to), as
// messages name it; underDirectory is the -C DIR.
std::string TapeFileShown(const InventoryFile& file, const std::string& underDirectory);
// The lengths the tape file keeps, into lengths; the labels it knows, in code page 437 as
// the items hold them, for the tapes' totals.
void KeptLengths(const TapeFile& tapes, TapeLengths& lengths);
std::vector<std::string> ShelvedLabels(const TapeFile& tapes);

class TapeShelf {
  public:
    // Reads the tape file, with the items at hand, holding the data file (or, to write, the
    // directory) until the object goes. underDirectory is the -C DIR, for naming the tape
    // file. Throws TapeFileRefused, FileError, DataFileRefused, DirectoryInUse.
    TapeShelf(const std::string& underDirectory, Access access);

    // Whether an item is on the tape or the tape file has it.
    bool Known(const std::string& label) const;
    // The items on the tape, by counter (the counters that are no whole number last, in
    // record order).
    std::vector<InventoryRecord> Recordings(const std::string& label) const;
    const FileRecords& Records() const { return inventory.Records(); }
    // The tape file's lengths and labels, as KeptLengths and ShelvedLabels give them.
    void KeptLengths(TapeLengths& lengths) const { ::KeptLengths(tapes, lengths); }
    std::vector<std::string> Labels() const { return ShelvedLabels(tapes); }
    // Writes the tape file whole (a shelf opened for Writing); returns warnings. Throws
    // FileError.
    std::vector<std::string> Save();
    // The tape file as messages name it.
    const std::string& Shown() const { return shown; }

    TapeFile tapes;

  private:
    WholeInventory inventory;
    std::string shown;
};
