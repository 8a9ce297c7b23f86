#pragma once
// What tapolog info tells: where the inventory is and what state it is in, found only by
// looking (no lock taken, no file made).

#include "store/FileSystem.h"

#include <string>

// The report on the inventory of the directory (a descriptor), as text or as JSON: the data
// file's full path (and where a link leads), its items and size, whether that size is whole
// records and the file can be written, the process that holds the directory, Tapolog.Bak
// (also when it is a second name of the data file itself) and a Temp.Dat a deletion left.
// A data file that every command refuses (a directory, a FIFO, a socket, a link to nothing,
// a loop of links) is refused alike: throws DataFileRefused or FileError.
std::string InventoryInfo(FileSystem& files, int directory, bool json);
