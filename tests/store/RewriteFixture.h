#pragma once
// A directory prepared for a rewrite of the data file, and the check that what it holds
// afterwards is one of the states a rewrite may leave.

#include "store/FileSystem.h"
#include "store/InventoryRecord.h"
#include "tests/support/TestRun.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Records that differ in every field, so that a record out of place or cut shows.
std::vector<InventoryRecord> NumberedRecords(int count);
// The records without number n (from 1).
std::string BytesWithout(const std::vector<InventoryRecord>& records, int n);
// A real item titled "Delete", every other field blank: never taken for the one going.
InventoryRecord TitledDelete();

// A file layer that passes a point before and after each of its calls, of every kind: the
// fault tests fail the n-th call or stop the process at the n-th point. Before returns true
// to make the call fail with errno as it set it (a close closes the descriptor still, as the
// real call does); what names the call.
class EveryCall : public FileSystem {
  public:
    int OpenAt(int d, const char* name, int flags, mode_t mode) override;
    ssize_t PRead(int fd, void* b, size_t n, off_t o) override;
    ssize_t PWrite(int fd, const void* b, size_t n, off_t o) override;
    ssize_t Read(int fd, void* b, size_t n) override;
    ssize_t Write(int fd, const void* b, size_t n) override;
    int FSync(int fd) override;
    int StartFlush(int fd, off_t o, off_t n) override;
    int FTruncate(int fd, off_t n) override;
    int FStat(int fd, struct stat* s) override;
    int FChmod(int fd, mode_t mode) override;
    int StatAt(int d, const char* name, struct stat* s) override;
    int LinkAt(int d, const char* existing, const char* name) override;
    int RenameAt(int d, const char* from, const char* to) override;
    int ExchangeAt(int d, const char* first, const char* second) override;
    int UnlinkAt(int d, const char* name) override;
    int AccessAt(int d, const char* name, int mode) override;
    int Close(int fd) override;
    ssize_t ReadLinkAt(int d, const char* name, char* b, size_t n) override;
    int Flock(int fd, int operation) override;

  protected:
    virtual bool Before(const char* what) = 0;
    virtual void After() {}

  private:
    template <class Call> auto Around(const char* what, Call call) -> decltype(call());
};

// Fails the n-th call (from 1) with EIO, and says which kind of call that was.
class FailNthCall : public EveryCall {
  public:
    explicit FailNthCall(int n) : n(n) {}
    std::string failed; // empty while no call has failed
  protected:
    bool Before(const char* what) override;

  private:
    int n;
    int calls = 0;
};

// Stops for good just before or just after its n-th call (from 1), once it has told the
// parent so by a byte on the pipe, for the parent to kill it there.
class StopAtPoint : public EveryCall {
  public:
    StopAtPoint(int point, int pipe) : point(point), pipe(pipe) {}

  protected:
    bool Before(const char*) override {
        Point();
        return false;
    }
    void After() override { Point(); }

  private:
    void Point();
    int point;
    int pipe;
    int points = 0;
};

// Forks a child that runs work on a StopAtPoint layer and ends with its status; kills it
// when it stops at the point. True when it was killed there, false when it ended first
// (its exit status in status).
bool KillAtPoint(int point, const std::function<int(FileSystem&)>& work, int& status);

// A file layer that cannot flush a directory (EIO), as a failing disk may refuse.
class DirectoryCannotFlush : public FileSystem {
  public:
    int FSync(int fd) override;
};

// A file layer whose links all fail with one error.
class LinksFail : public FileSystem {
  public:
    explicit LinksFail(int error) : error(error) {}
    int LinkAt(int, const char*, const char*) override {
        errno = error;
        return -1;
    }
    int error;
};

struct RewriteDir {
    explicit RewriteDir(std::vector<InventoryRecord> records);
    ~RewriteDir();
    RewriteDir(const RewriteDir&) = delete;
    RewriteDir& operator=(const RewriteDir&) = delete;

    std::filesystem::path DataFile() const { return dir.Path() / "Tapolog.Dat"; }
    std::filesystem::path TempFile() const { return dir.Path() / "Temp.Dat"; }
    std::filesystem::path BackupFile() const { return dir.Path() / "Tapolog.Bak"; }
    // A file of somebody else's beside the data file, which no rewrite may touch.
    std::filesystem::path OtherFile() const { return dir.Path() / "Other.Dat"; }
    std::string DataBytes() const { return ReadFileBytes(DataFile()); }

    // Empty when the directory holds the old data file byte for byte or the new one without
    // record n, Temp.Dat at most beside it (only if tempAllowed), and the other file
    // untouched; beside the new data file Tapolog.Bak holding the old one byte for byte,
    // beside the old one Tapolog.Bak as that or as the previous backup, or none. With a
    // previous backup, names it was put aside under (".Tapolog.Bak.XXXXXX") may be left,
    // holding it or nothing. Otherwise what is wrong.
    std::string CheckState(int n, bool tempAllowed,
                           const std::optional<std::string>& previous = std::nullopt) const;

    TempDir dir;
    int fd; // the directory, open
    std::vector<InventoryRecord> records;
    std::string otherBytes;
};
