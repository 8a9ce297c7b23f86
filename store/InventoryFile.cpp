#include "store/InventoryFile.h"

#include "platform/Errors.h"
#include "platform/NewEmptyFile.h"
#include "platform/RetryIo.h"
#include "store/ContentLock.h"
#include "store/RewriteWithout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int MaxLinkHops = 40;

// The byte a run's claim on the data file locks: far beyond any inventory, so that it is never
// a byte of the file, and apart from the lock on the content that readers take.
constexpr off_t ClaimByte = std::numeric_limits<off_t>::max() - 1;

} // namespace

InventoryFile::InventoryFile(FileSystem& files, int directory)
    : files(files), directory(directory), realDirectoryLock(files) {}

InventoryFile::~InventoryFile() = default;

int InventoryFile::CountRecords(std::int64_t bytes) {
    std::int64_t records = bytes / RecordSize;
    const std::int64_t rest = bytes % RecordSize;
    if (rest * 2 > RecordSize || (rest * 2 == RecordSize && records % 2 == 1)) ++records;
    return static_cast<int>(std::min<std::int64_t>(records, 0x7FFFFFFF));
}

// A data file from a case-insensitive disk (TAPOLOG.DAT) is used under its own name: the
// first entry whose name differs from Tapolog.Dat only in case, or Tapolog.Dat when none does.
std::string InventoryFile::CaseVariantName() const {
    UniqueFd scan(files, files.OpenAt(directory, ".", O_RDONLY | O_DIRECTORY, 0));
    if (!scan.IsOpen()) return DefaultDataFileName;
    DIR* entries = fdopendir(scan.Get());
    if (!entries) return DefaultDataFileName;
    scan.Release(); // the listing has it now
    std::string found = DefaultDataFileName;
    while (const dirent* entry = readdir(entries)) {
        if (strcasecmp(entry->d_name, DefaultDataFileName) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(entries);
    return found;
}

// Names the data file in the working directory (DataFileName) and examines that entry
// itself, as StatAt does: 0, or -1 with errno.
int InventoryFile::FindDataFile(struct stat& info) {
    DataFileName = DefaultDataFileName;
    if (files.StatAt(directory, DefaultDataFileName, &info) == 0) return 0;
    const int error = errno;
    DataFileName = CaseVariantName();
    if (DataFileName != DefaultDataFileName)
        return files.StatAt(directory, DataFileName.c_str(), &info);
    errno = error;
    return -1;
}

void InventoryFile::CloseRealDirectory() {
    realDirectory.Close();
}

// Finds the data file's name and follows a symbolic link of that name, and any link it
// leads to, to the entry that is not a link: realDirectory and realName. A link to nothing
// is refused, so that the file is never created somewhere the user does not look.
void InventoryFile::FollowLinks() {
    CloseRealDirectory();
    struct stat info;
    int examined = FindDataFile(info);
    realName = DataFileName;
    std::string target;
    for (int hops = 0;; ++hops) {
        if (examined != 0) {
            if (errno == ENOENT && hops == 0) return; // no data file yet: it is created
            if (errno == ENOENT)
                throw DataFileRefused(ShownName() + " is a symbolic link to " + target +
                                      ", which does not exist");
            throw FileError(ShownName(), "examine", errno);
        }
        if (!S_ISLNK(info.st_mode)) {
            // Refused before it is opened: a FIFO would be waited on, a device read.
            if (!S_ISREG(info.st_mode))
                throw DataFileRefused(NotRegularFileMessage(ShownName(), info));
            return;
        }
        if (hops == MaxLinkHops) throw FileError(ShownName(), "open", ELOOP);
        char buffer[PATH_MAX];
        const ssize_t length =
            files.ReadLinkAt(RealDirectory(), realName.c_str(), buffer, sizeof buffer);
        if (length < 0) throw FileError(ShownName(), "examine", errno);
        target.assign(buffer, static_cast<std::size_t>(length));
        // The link's folder (relative to the link's own directory) and the name in it.
        const std::size_t slash = target.rfind('/');
        std::string folder;
        std::string name = target;
        if (slash != std::string::npos) {
            folder = target.substr(0, std::max<std::size_t>(slash, 1));
            name = target.substr(slash + 1);
        }
        if (name.empty() || name == "." || name == "..") {
            // A link to a directory: opening it fails as it does for any directory.
            folder = target;
            name.assign(1, '.');
        }
        if (!folder.empty()) {
            const int next =
                files.OpenAt(RealDirectory(), folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
            if (next < 0 && (errno == ENOENT || errno == ENOTDIR))
                throw DataFileRefused(ShownName() + " is a symbolic link to " + target +
                                      ", which does not exist");
            if (next < 0) throw FileError("the directory of " + target, "read", errno);
            CloseRealDirectory();
            realDirectory = UniqueFd(files, next);
        }
        realName = name;
        examined = files.StatAt(RealDirectory(), realName.c_str(), &info);
    }
}

// A data file in another directory is one inventory with every run that reaches it: that
// directory is locked as the working one is.
void InventoryFile::LockRealDirectory() {
    if (!realDirectory.IsOpen()) return;
    struct stat here, there;
    if (files.FStat(directory, &here) != 0 || files.FStat(realDirectory.Get(), &there) != 0)
        throw FileError("the directory of " + ShownName(), "examine", errno);
    if (here.st_dev == there.st_dev && here.st_ino == there.st_ino) return;
    if (realDirectoryLock.HoldsDirectory(there.st_dev, there.st_ino)) return;
    const std::string inUse =
        "another Tapolog is already using the data file " + ShownName() + " leads to";
    realDirectoryLock.Acquire(realDirectory.Get(), inUse.c_str());
}

// A data file with other hard links, in another directory, is reached by runs that lock
// different directories: the file itself is claimed too, so that two of them never append
// over each other. A run that may write claims it alone; one that only reads (a read-only
// file, the reading before an import) beside others that only read. The claim is a lock of
// its own on one byte, so that readers beside the run are not kept out. A file system
// without locks has nothing to say.
void InventoryFile::LockDataFile() {
    if (files.LockByte(fd.Get(), writable ? F_WRLCK : F_RDLCK, ClaimByte) == 0 ||
        (errno != EAGAIN && errno != EACCES))
        return;
    throw DirectoryInUse("another Tapolog is already using " + ShownName() + " under another name");
}

// The data file's name (where its links lead) is still the open file's: nothing was renamed
// over it since it was opened.
bool InventoryFile::NameLeadsToOpenFile() {
    struct stat open, named;
    if (files.FStat(fd.Get(), &open) != 0) throw FileError(ShownName(), "examine", errno);
    if (files.StatAt(RealDirectory(), realName.c_str(), &named) != 0) {
        if (errno == ENOENT) return false;
        throw FileError(ShownName(), "examine", errno);
    }
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The open failed, errno saying why. What was put in the file's place after the look at its
// name and cannot be opened as a file (a directory, a socket) is refused as what it is, as
// the look would have refused it; anything else is a failed open.
void InventoryFile::RefuseOpenFailure() const {
    const int error = errno;
    struct stat info;
    if (files.StatAt(RealDirectory(), realName.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISLNK(info.st_mode))
        throw DataFileRefused(NotRegularFileMessage(ShownName(), info));
    if (error == EISDIR) {
        struct stat directory {};
        directory.st_mode = S_IFDIR;
        throw DataFileRefused(NotRegularFileMessage(ShownName(), directory));
    }
    throw FileError(ShownName(), "open", error);
}

void InventoryFile::Open() {
    if (fd.IsOpen()) Close();
    FollowLinks();
    const int at = RealDirectory();
    created = false;
    // Never waiting: what is put in the file's place meanwhile is refused, not waited on.
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    fd = UniqueFd(files, files.OpenAt(at, realName.c_str(), Flags, 0));
    if (!fd.IsOpen() && errno == ENOENT && !Linked()) {
        fd = UniqueFd(files, files.OpenAt(at, realName.c_str(), Flags | O_CREAT | O_EXCL, 0666));
        created = fd.IsOpen();
        if (!fd.IsOpen() && errno == EEXIST)
            fd = UniqueFd(files, files.OpenAt(at, realName.c_str(), Flags, 0));
    }
    readOnly = false;
    if (!fd.IsOpen() && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A file that can be read but not written (a read-only mount, mode 0444) is looked
        // at read-only; the screens refuse every change to it.
        const int refused = errno;
        fd = UniqueFd(files,
                      files.OpenAt(at, realName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
        readOnly = fd.IsOpen();
        if (!fd.IsOpen()) errno = refused;
    }
    if (!fd.IsOpen()) RefuseOpenFailure();
    writable = !readOnly;
    try {
        // The new file's directory entry reaches the disk with the first items added to
        // it. Some file systems cannot flush a directory (EINVAL); there is nothing to wait
        // for.
        if (created && files.FSync(at) != 0 && errno != EINVAL)
            throw FileError("the directory of " + ShownName(), "flush", errno);
        CountRecordsOfOpenFile();
        LockRealDirectory();
        LockDataFile();
    } catch (...) {
        // The run cannot go on, and takes the empty file it made away again.
        try {
            if (created) CloseAndRemoveIfEmpty();
        } catch (const FileError&) {
            // What failed first is what the user is told.
        }
        Close();
        throw;
    }
    if (created) RememberNewEmptyFile(directory, DataFileName.c_str(), fd.Get());
}

bool InventoryFile::OpenReadOnly() {
    if (fd.IsOpen()) Close();
    ItemCount = 0;
    FollowLinks();
    fd = UniqueFd(files, files.OpenAt(RealDirectory(), realName.c_str(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (!fd.IsOpen()) {
        if (errno == ENOENT) return false;
        RefuseOpenFailure();
    }
    return true;
}

bool InventoryFile::OpenForReading() {
    if (!OpenReadOnly()) return false;
    try {
        CountRecordsOfOpenFile();
        LockRealDirectory();
        LockDataFile();
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

bool InventoryFile::OpenShared() {
    for (;;) {
        if (!OpenReadOnly()) return false;
        try {
            WaitForContentLock(files, fd.Get(), LOCK_SH);
            // A deletion renames its new file over the name while this one was waited for:
            // that one is the inventory now.
            if (NameLeadsToOpenFile()) {
                CountRecordsOfOpenFile();
                if (ItemCount > 0 && ItemCount <= MaxItemCount) {
                    // Every byte of the file, a piece of a record after the last one too.
                    const int pieces = ItemCount + 1;
                    HeldBytes bytes;
                    bytes.Allocate(static_cast<std::size_t>(pieces) * RecordSize);
                    ReadRecords(1, pieces, bytes.Data());
                    bytes.Keep(static_cast<std::size_t>(opened.st_size));
                    whole = std::move(bytes);
                    files.Flock(fd.Get(), LOCK_UN);
                }
                return true;
            }
        } catch (...) {
            Close();
            throw;
        }
        Close();
    }
}

bool InventoryFile::OpenToLook(struct stat& info) {
    if (!OpenReadOnly()) return false;
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(ShownName(), "examine", errno);
    if (!S_ISREG(info.st_mode)) {
        Close();
        throw DataFileRefused(NotRegularFileMessage(ShownName(), info));
    }
    return true;
}

void InventoryFile::CountRecordsOfOpenFile() {
    struct stat info;
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(ShownName(), "examine", errno);
    if (!S_ISREG(info.st_mode)) {
        Close();
        throw DataFileRefused(NotRegularFileMessage(ShownName(), info));
    }
    opened = info;
    const int count = CountRecords(info.st_size);
    if (count > MaxRecords) {
        Close();
        throw DataFileRefused(ShownName() +
                              " is too large to be an inventory: " + std::to_string(info.st_size) +
                              " bytes, more than " + std::to_string(MaxRecords) + " records");
    }
    ItemCount = count;
}

void InventoryFile::ReadRecords(int first, int count, std::uint8_t* into) {
    const std::size_t total = static_cast<std::size_t>(count) * RecordSize;
    const off_t start = static_cast<off_t>(first - 1) * RecordSize;
    if (!whole.Empty()) {
        const std::span<const std::uint8_t> held = whole.View();
        const std::size_t from = std::min(static_cast<std::size_t>(start), held.size());
        const std::size_t have = std::min(total, held.size() - from);
        std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(from), have, into);
        std::fill(into + have, into + total, 0);
        return;
    }
    const TransferResult read = ReadFully(total, [&](std::size_t done, std::size_t left) {
        return files.PRead(fd.Get(), into + done, left, start + static_cast<off_t>(done));
    });
    if (read.error != 0) throw FileError(ShownName(), "read", read.error);
    std::fill(into + read.done, into + total, 0);
}

void InventoryFile::ReadRecord(int n) {
    ReadRecords(n, 1, RecordBuffer.data());
}

void InventoryFile::WriteRecord(int n) {
    WriteRecords(n, RecordBuffer.data(), 1);
}

void InventoryFile::WriteRecords(int first, const std::uint8_t* from, int count) {
    WriteAndFlushRecords(first, from, count);
    CheckStillNamed();
}

void InventoryFile::WriteAndFlushRecords(int first, const std::uint8_t* from, int count) {
    struct stat info;
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(ShownName(), "examine", errno);
    const off_t offset = static_cast<off_t>(first - 1) * RecordSize;
    const std::size_t total = static_cast<std::size_t>(count) * RecordSize;
    // What the write goes over (an item being modified, a damaged file's piece of a record
    // beyond the last item) is kept, to be put back with the length if the write fails.
    std::vector<std::uint8_t> over;
    if (info.st_size > offset) {
        over.resize(std::min<std::size_t>(total, static_cast<std::size_t>(info.st_size - offset)));
        const TransferResult read = ReadFully(over.size(), [&](std::size_t done, std::size_t left) {
            return files.PRead(fd.Get(), over.data() + done, left,
                               offset + static_cast<off_t>(done));
        });
        if (read.error != 0) throw FileError(ShownName(), "read", read.error);
        over.resize(read.done);
    }
    // Readers wait until the write is whole; what they hold is waited for.
    const ExclusiveWrite hold(files, fd.Get());
    const TransferResult written = WriteFully(total, [&](std::size_t done, std::size_t left) {
        return files.PWrite(fd.Get(), from + done, left, offset + static_cast<off_t>(done));
    });
    int error = written.error;
    if (error == 0 && files.FSync(fd.Get()) != 0) error = errno;
    if (error != 0) {
        // Putting back is the best that can be done: the run ends on the first failure.
        if (!over.empty()) files.PWrite(fd.Get(), over.data(), over.size(), offset);
        if (offset + static_cast<off_t>(total) > info.st_size)
            files.FTruncate(fd.Get(), info.st_size);
        files.FSync(fd.Get());
        throw FileError(ShownName(), "write", error);
    }
}

void InventoryFile::CheckStillNamed() {
    struct stat info;
    // A file without a name (its directory removed, or the file itself) takes the records
    // and loses them as the run ends: that is said now, not found out later.
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(ShownName(), "examine", errno);
    if (info.st_nlink == 0) throw DataFileRemoved(ShownName());
    opened = info;
}

void InventoryFile::CheckUnchanged(int n, const std::uint8_t* shown) {
    struct stat now, named;
    if (files.FStat(fd.Get(), &now) != 0) throw FileError(ShownName(), "examine", errno);
    if (files.StatAt(RealDirectory(), realName.c_str(), &named) != 0) {
        if (errno == ENOENT) throw DataFileRemoved(ShownName());
        throw FileError(ShownName(), "examine", errno);
    }
    if (named.st_dev != now.st_dev || named.st_ino != now.st_ino || now.st_size != opened.st_size)
        throw DataFileChanged(ShownName());
    if (!shown) return;
    InventoryRecord onDisk;
    ReadRecords(n, 1, onDisk.data());
    if (std::memcmp(onDisk.data(), shown, RecordSize) != 0) throw DataFileChanged(ShownName());
}

void InventoryFile::Close() {
    whole.Clear();
    if (!fd.IsOpen()) return;
    ForgetNewEmptyFile(fd.Get());
    // Every write was flushed before it was reported done: what the close says can only be
    // told, and a file only read has nothing to tell.
    if (fd.Close() != 0 && errno != EINTR && writable)
        Warnings.push_back(FileError(ShownName(), "close", errno).what() +
                           std::string(" (everything written had reached the disk)"));
    writable = false;
}

void InventoryFile::CloseAndRemoveIfEmpty() {
    struct stat info;
    const bool empty = fd.IsOpen() && !readOnly && files.FStat(fd.Get(), &info) == 0 &&
                       info.st_size == 0 && info.st_nlink == 1 && !Linked();
    Close();
    if (!empty) return;
    // Only that very file: its name may have been given to another one meanwhile.
    struct stat named;
    if (files.StatAt(directory, DataFileName.c_str(), &named) != 0 || named.st_dev != info.st_dev ||
        named.st_ino != info.st_ino)
        return;
    if (files.UnlinkAt(directory, DataFileName.c_str()) != 0 && errno != ENOENT)
        throw FileError(ShownName(), "delete", errno);
}

bool InventoryFile::HasOtherNames() {
    struct stat info;
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(ShownName(), "examine", errno);
    return ::HasOtherNames(files, RealDirectory(), realName, info);
}

std::string InventoryFile::ShownName() const {
    return ShownDirectory.empty() ? DataFileName : ShownDirectory + "/" + DataFileName;
}

std::string InventoryFile::DeletionRefusal() {
    if (strcasecmp(realName.c_str(), TempFileName) == 0)
        return DataFileName + " leads to " + realName + ": not deleted";
    if (HasOtherNames()) return DataFileName + " has other hard links: not deleted";
    return "";
}

std::string InventoryFile::RealDirectoryName() const {
    if (!realDirectory.IsOpen()) return WorkingDirectoryName;
    // The directory as the system names it now, which is where the user finds the file.
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(realDirectory.Get());
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
    if (length <= 0) return "the directory of " + DataFileName;
    return "the directory " + std::string(path, static_cast<std::size_t>(length));
}

std::string InventoryFile::DeleteRecord(int n, const std::uint8_t* shown,
                                        const std::function<void()>& betweenRecords) {
    CheckUnchanged(n, shown);
    // The rewrite opens the file by its name again: it must find this one.
    const ExpectedDataFile expected{opened.st_dev, opened.st_ino, opened.st_size, shown};
    const RewriteResult result = RewriteWithout(files, RealDirectory(), realName, n, betweenRecords,
                                                RealDirectoryName(), &expected);
    Warnings.insert(Warnings.end(), result.warnings.begin(), result.warnings.end());
    Open();
    return result.noBackup;
}
