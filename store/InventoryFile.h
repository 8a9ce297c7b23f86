#pragma once
// store/ holds the record and the one table of every fact of its fields (InventoryRecord),
// the data file (InventoryFile), its rewrite for a deletion or an import with the backup
// (RewriteWithout) and the new file it and the shell write
// (ReplacementFile), the run's lock (DirectoryLock), the lock readers and writes of the
// data file share (ContentLock), owned descriptors (UniqueFd) and the
// seam of system calls under them (FileSystem). It stands on platform/ alone: no screen.
//
// The inventory file: Tapolog.Dat in the working directory, a plain sequence of 340-byte
// records read and written one at a time at their offsets, through one record buffer.
// Tapolog.Dat may be a symbolic link: the file it leads to is the inventory, and
// everything done to the file by name (the rewrite, the backup) happens beside it.

#include "store/DirectoryLock.h"
#include "store/FileSystem.h"
#include "store/HeldBytes.h"
#include "store/InventoryRecord.h"
#include "store/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

inline constexpr const char* DefaultDataFileName = "Tapolog.Dat";
// The most items an inventory holds: adding refuses the next one.
inline constexpr int MaxItemCount = 9999;

// Far above the 9,999 items the program adds: a longer file is no inventory (a sparse
// file, a disk image under the wrong name) and is refused rather than read.
inline constexpr int MaxRecords = 1'000'000;

class InventoryFile {
  public:
    // The directory descriptor stays the caller's.
    InventoryFile(FileSystem& files, int directory);
    ~InventoryFile();
    InventoryFile(const InventoryFile&) = delete;
    InventoryFile& operator=(const InventoryFile&) = delete;

    // OpenInventoryFile: opens the data file for reading and writing (a file whose name
    // differs only in case is used as it is; a symbolic link is followed to the real file,
    // whose directory is locked too when it is another one; the file itself is locked for
    // its other hard links), creating it empty and flushing the directory when there is
    // none, and counts its records. Never waits on what it opens. Throws FileError,
    // DataFileRefused (a link to nothing, not a regular file, more than MaxRecords records)
    // or DirectoryInUse. A data file that exists but cannot be written (EACCES, EROFS,
    // EPERM) is opened for reading only, and ReadOnly() says so. A file it made and that
    // fails to open whole is removed again; while it is open and empty, a fatal signal
    // removes it too.
    void Open();
    // Opens the data file for reading only, when there is one (false, with ItemCount 0,
    // when there is none), so that looking at an inventory never creates one: the reading of
    // a command that writes (an import), claiming the file as a run does. Links are
    // followed, refused and locked as by Open. Throws FileError, DataFileRefused or
    // DirectoryInUse.
    bool OpenForReading();
    // Opens the data file for reading beside a run that may write it: no directory and no
    // run's claim is taken, but the file is held shared, so that the records counted and read
    // are the whole inventory between two of the run's writes (which hold it exclusively).
    // Waits for a write under way; a file renamed over the name meanwhile (a deletion's new
    // file) is opened in its place. An inventory of no more than MaxItemCount items is read
    // whole at once and let go, so that a reader whose output waits (on a pager) never keeps
    // the run's next change waiting; a larger one is held until it is closed. Links are
    // followed and refused as by Open. Throws FileError or DataFileRefused.
    bool OpenShared();
    // Opens the data file for reading as OpenForReading does, links followed and refused
    // alike, only to look at it: no lock is taken and the records are not counted, so that
    // a file too large to be an inventory is opened too. info is what the file is.
    bool OpenToLook(struct stat& info);
    // Reads record n (from 1) into RecordBuffer; bytes beyond the end of the file read as NUL.
    void ReadRecord(int n);
    // Writes RecordBuffer as record n and flushes it to disk, as WriteRecords does.
    void WriteRecord(int n);
    // Writes count records from the bytes as records first on, and flushes them to disk. A
    // write or flush that fails puts back the bytes it went over (a damaged file's piece
    // of a record beyond the last item too) and the file's length, so that the file is as
    // it was. Throws FileError, or DataFileRemoved when the file has no name any more (its
    // directory was removed): CheckStillNamed after WriteAndFlushRecords.
    void WriteRecords(int first, const std::uint8_t* from, int count);
    // The write and flush of WriteRecords, without the look at the file afterwards.
    void WriteAndFlushRecords(int first, const std::uint8_t* from, int count);
    // Throws DataFileRemoved when the data file has no name any more, so that what was
    // written to it is lost as the run ends; FileError when it cannot be examined.
    void CheckStillNamed();
    // Reads count records from record first on into the bytes, as ReadRecord would.
    void ReadRecords(int first, int count, std::uint8_t* into);
    // Closes the data file. A close that fails loses nothing (every write was flushed) and
    // becomes one of the Warnings when the file was open for writing.
    void Close();
    // Closes the data file and deletes it if it holds no byte at all: a file of a few
    // bytes counts no item but is somebody's, and a file reached through a link or under
    // other names, or opened read-only, stays for them.
    void CloseAndRemoveIfEmpty();
    bool IsOpen() const { return fd.IsOpen(); }
    // Open found the data file readable but not writable and opened it for reading.
    bool ReadOnly() const { return fd.IsOpen() && readOnly; }
    // Open made the data file, and no item is in it yet.
    bool CreatedEmpty() const { return created && ItemCount == 0; }

    // The data file has names other than its own (hard links), which a rewrite would part
    // from the inventory; the program's own backup of it does not count.
    bool HasOtherNames();
    // Why no record can be deleted from the data file, in a few words for the bottom row
    // ("Tapolog.Dat has other hard links: not deleted"), or empty when one can: a rewrite
    // would part other hard links from the inventory, or take the name of a data file that
    // is itself named Temp.Dat (reached through a link).
    std::string DeletionRefusal();
    // Throws DataFileChanged when the data file under its name is no longer the file
    // opened, or not of the length last seen, or (with shown) its record n no longer holds
    // those RecordSize bytes; DataFileRemoved when it has no name any more (removed, or
    // renamed away). Done before every change, so that an item is never written into another
    // program's copy. Throws FileError when the file cannot be examined.
    void CheckUnchanged(int n = 0, const std::uint8_t* shown = nullptr);
    // Removes record n, whose bytes are shown (unless null), by rewriting the file beside the real
    // data file, then opens the new one. betweenRecords is the step point. Returns why no backup
    // was made (empty when Tapolog.Bak is the file before the deletion). Throws what
    // CheckUnchanged and RewriteWithout throw.
    std::string DeleteRecord(int n, const std::uint8_t* shown = nullptr,
                             const std::function<void()>& betweenRecords = {});

    // Lines to tell the user once the run is over: a close that failed after everything
    // was flushed to disk, which lost nothing.
    std::vector<std::string> Warnings;

    InventoryRecord RecordBuffer{};
    int ItemCount = 0;
    std::string DataFileName = DefaultDataFileName; // the name in use in the directory
    // The working directory's full path, for messages to name the data file by its full
    // path (empty: by its name alone, as the shell's commands name it).
    std::string ShownDirectory;
    // The data file as messages name it.
    std::string ShownName() const;

    FileSystem& Files() { return files; }
    int Descriptor() const { return fd.Get(); }
    // Where the data file really is: its directory (the working one unless Tapolog.Dat is a
    // symbolic link); realName is its name there.
    int RealDirectory() const { return realDirectory.IsOpen() ? realDirectory.Get() : directory; }
    bool Linked() const { return realDirectory.IsOpen() || realName != DataFileName; }
    // The real file's name in RealDirectory().
    const std::string& RealName() const { return realName; }
    // The real directory as messages name it: the working directory, or its path.
    std::string RealDirectoryName() const;

    // The bytes OpenShared read at once (the records, a piece of one after the last too), or
    // none when the file is read where it is.
    std::span<const std::uint8_t> Held() const { return whole.View(); }

    // The item count of a file of this many bytes: the nearest whole number of records,
    // an exact half going to the even neighbour.
    static int CountRecords(std::int64_t bytes);

  private:
    std::string CaseVariantName() const;
    int FindDataFile(struct stat& info);
    void FollowLinks();
    bool OpenReadOnly();
    void CountRecordsOfOpenFile();
    [[noreturn]] void RefuseOpenFailure() const;
    void CloseRealDirectory();
    void LockRealDirectory();
    void LockDataFile();
    bool NameLeadsToOpenFile();

    FileSystem& files;
    int directory;
    UniqueFd fd;
    bool writable = false;  // opened by Open, not OpenForReading
    bool created = false;   // made by Open
    bool readOnly = false;  // opened by Open for reading only, as it cannot be written
    struct stat opened {};  // the open file as last counted or written
    HeldBytes whole;        // the records OpenShared read at once, or none
    UniqueFd realDirectory; // closed while the file is in the working directory
    std::string realName = DefaultDataFileName;
    DirectoryLock realDirectoryLock;
};
