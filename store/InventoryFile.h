#pragma once
// The inventory file: Tapolog.Dat in the working directory, a plain sequence of 340-byte
// records read and written one at a time at their offsets, through one record buffer.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"

#include <cstdint>
#include <string>

inline constexpr const char* DefaultDataFileName = "Tapolog.Dat";

class InventoryFile {
  public:
    // The directory descriptor stays the caller's.
    InventoryFile(FileSystem& files, int directory);
    ~InventoryFile();
    InventoryFile(const InventoryFile&) = delete;
    InventoryFile& operator=(const InventoryFile&) = delete;

    // OpenInventoryFile: opens the data file for reading and writing (a file whose name
    // differs only in case is used as it is), creating it empty when there is none, and
    // counts its records. Throws FileError.
    void Open();
    // Opens the data file for reading only, when there is one (false, with ItemCount 0,
    // when there is none), so that looking at an inventory never creates one. Throws FileError.
    bool OpenForReading();
    // Reads record n (from 1) into RecordBuffer; bytes beyond the end of the file read as NUL.
    void ReadRecord(int n);
    // Writes RecordBuffer as record n and flushes it to disk. A failed append leaves the
    // file as it was, so no half record is left behind. Throws FileError.
    void WriteRecord(int n);
    // Reads count records from record first on into the bytes, as ReadRecord would.
    void ReadRecords(int first, int count, std::uint8_t* into);
    void Close();
    // Deletes the data file (closed first).
    void Remove();
    bool IsOpen() const { return fd >= 0; }

    InventoryRecord RecordBuffer{};
    int ItemCount = 0;
    std::string DataFileName = DefaultDataFileName; // the name in use in the directory

    FileSystem& Files() { return files; }
    int Directory() const { return directory; }
    int Descriptor() const { return fd; }

    // The item count of a file of this many bytes: the nearest whole number of records,
    // an exact half going to the even neighbour.
    static int CountRecords(std::int64_t bytes);

  private:
    std::string ResolveName() const;

    FileSystem& files;
    int directory;
    int fd = -1;
};
