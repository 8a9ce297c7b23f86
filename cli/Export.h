#pragma once
// Exporting items: every item of the inventory, in record order, written in a format to a
// file or to standard output as the data file is read.

#include "exchange/Formats.h"
#include "store/FileSystem.h"
#include "store/InventoryFile.h"

#include <cstddef>
#include <string>

// What to export, and how.
struct ExportRequest {
    Format format = Format::Csv;
    std::string file; // "-" or empty: standard output
    CsvDialect dialect;
    std::string encoding; // none: UTF-8
    bool transliterate = false;
    // For the catalogue page: its title, address and the lengths of the run's settings; the
    // tape file beside the data file adds the rest. shownDirectory is the -C DIR, for
    // naming the tape file in messages.
    CataloguePage page;
    std::string shownDirectory;
};

// What an export did: how many items it wrote from which data file, or the fields the
// encoding cannot hold (and then nothing was written).
struct ExportedItems {
    WrittenItems written;
    std::size_t count = 0;
    std::string dataFile = DefaultDataFileName;
};

// The file's name ends in the extension (".tsv"), case ignored.
bool NamedWith(const std::string& file, const char* extension);

// Writes every item of the inventory of the directory (a descriptor) through files, the data
// file held shared while it is read; a file named is replaced only once the whole export is
// written. Throws CommandFailure for a file that is the data file (by its name here or the same
// inode), FileError when the data file cannot be read or the output written; for the
// catalogue page, TapeFileRefused when the tape file cannot be read as one.
ExportedItems ExportInventory(FileSystem& files, int directory, const ExportRequest& request);
