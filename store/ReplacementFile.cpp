#include "store/ReplacementFile.h"

#include "platform/Errors.h"
#include "platform/RetryIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>

namespace {

// With O_EXCL the open fails if the name exists, even as a symbolic link, so no existing file is
// opened or cut.
constexpr int CreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

// As many links in a row as the system itself follows.
constexpr int MaxLinkHops = 40;

// Follows a symbolic link at the path, and any link it leads to, through the file layer:
// path becomes the entry that is no link, info what it is. False when there is nothing at
// the path itself; a link to nothing, a loop or a link that cannot be read leaves info a
// link's. Throws FileError when an entry cannot be examined.
bool FollowLinks(FileSystem& files, std::filesystem::path& path, struct stat& info) {
    const std::string shown = path.string();
    if (files.StatAt(AT_FDCWD, path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        throw FileError(shown, "examine", errno);
    }
    for (int hops = 0; S_ISLNK(info.st_mode) && hops < MaxLinkHops; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t length = files.ReadLinkAt(AT_FDCWD, path.c_str(), buffer, sizeof buffer);
        if (length < 0) throw FileError(shown, "examine", errno);
        const std::filesystem::path next(std::string(buffer, static_cast<std::size_t>(length)));
        const std::filesystem::path followed = path.parent_path() / next;
        struct stat there;
        if (files.StatAt(AT_FDCWD, followed.c_str(), &there) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return true; // a link to nothing
            throw FileError(shown, "examine", errno);
        }
        path = followed;
        info = there;
    }
    return true;
}

} // namespace

ReplacementFile::ReplacementFile(FileSystem& files, int directory, std::string name,
                                 std::string shown, UniqueFd fd)
    : files(files), directory(directory), name(std::move(name)), shown(std::move(shown)),
      fd(std::move(fd)) {}

ReplacementFile::ReplacementFile(FileSystem& files, int directory, std::string name, mode_t mode,
                                 std::string shownAs)
    : files(files), directory(directory), name(std::move(name)),
      shown(shownAs.empty() ? this->name : std::move(shownAs)) {
    if (files.UnlinkAt(directory, this->name.c_str()) != 0 && errno != ENOENT)
        throw FileError(shown, "remove", errno);
    fd = UniqueFd(files, files.OpenAt(directory, this->name.c_str(), CreateFlags, mode));
    if (!fd.IsOpen()) {
        exists = false;
        throw FileError(shown, "create", errno);
    }
}

std::string FreshNameBeside(const std::string& target) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof Letters - 2);
    // Built piece by piece: GCC 12 warns of an overlap (-Wrestrict) it imagines in "." + name.
    std::string name(1, '.');
    name += std::filesystem::path(target).filename().string();
    name += '.';
    for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
    return name;
}

ReplacementFile ReplacementFile::Beside(FileSystem& files, int directory, const std::string& target,
                                        std::string shown, mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        std::string name = FreshNameBeside(target);
        UniqueFd fd(files, files.OpenAt(directory, name.c_str(), CreateFlags, mode));
        if (fd.IsOpen())
            return ReplacementFile(files, directory, name, std::move(shown), std::move(fd));
        if (errno != EEXIST || attempt == 100) throw FileError(shown, "create", errno);
    }
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : files(other.files), directory(other.directory), name(std::move(other.name)),
      shown(std::move(other.shown)), fd(std::move(other.fd)), exists(other.exists) {
    // Otherwise the moved-from object's destructor would delete the file the new object now owns.
    other.exists = false;
}

ReplacementFile::~ReplacementFile() {
    fd.Close();
    // The name is looked up in the directory again here, so the caller's directory descriptor must
    // stay open for this object's lifetime.
    if (exists) files.UnlinkAt(directory, name.c_str());
}

void ReplacementFile::Write(const std::uint8_t* bytes, std::size_t count, off_t offset) {
    // Written in pieces, each sent on its way to the disk as the next is written: the flush
    // that ends the file then waits for the last pieces only.
    constexpr std::size_t Piece = 512 * 1024;
    for (std::size_t at = 0; at < count; at += Piece) {
        const std::size_t piece = std::min(Piece, count - at);
        const off_t from = offset + static_cast<off_t>(at);
        const TransferResult written = WriteFully(piece, [&](std::size_t done, std::size_t left) {
            return files.PWrite(fd.Get(), bytes + at + done, left, from + static_cast<off_t>(done));
        });
        if (written.error != 0) throw FileError(shown, "write", written.error);
        (void)files.StartFlush(fd.Get(), from, static_cast<off_t>(piece));
    }
}

// Works on the open descriptor, so it must come before Finish closes it.
void ReplacementFile::SetMode(mode_t mode) {
    if (files.FChmod(fd.Get(), mode) != 0) throw FileError(shown, "write", errno);
}

void ReplacementFile::Finish(std::vector<std::string>& warnings) {
    if (files.FSync(fd.Get()) != 0) throw FileError(shown, "flush", errno);
    // Flushed, the new file is on the disk whatever its close says.
    if (fd.Close() != 0 && errno != EINTR)
        warnings.push_back(FileError(shown, "close", errno).what() +
                           std::string(" (everything written had reached the disk)"));
}

void ReplacementFile::RenameOver(const std::string& target) {
    if (files.RenameAt(directory, name.c_str(), target.c_str()) != 0)
        throw FileError(shown, "rename", errno);
    // The old name is gone from the directory, so the destructor has nothing of ours left to
    // remove there.
    exists = false;
}

void ReplacementFile::FlushDirectory(const std::string& directoryName) {
    // Some file systems cannot flush a directory (EINVAL); there is nothing to wait for.
    if (files.FSync(directory) != 0 && errno != EINVAL)
        throw FileError(directoryName, "flush", errno);
}

FileReplacement::FileReplacement(FileSystem& files, const std::string& file)
    : files(files), file(file) {
    struct stat old;
    std::filesystem::path target = file;
    const bool reached = FollowLinks(files, target, old);
    existed = reached && !S_ISLNK(old.st_mode);
    oldMode = old.st_mode & 07777;
    if ((existed && !S_ISREG(old.st_mode)) || (reached && !existed)) {
        OpenInPlace();
        return;
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    directory = UniqueFd(files, files.OpenAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (!directory.IsOpen()) throw FileError(file, "create", errno);
    name = target.filename().string();
    try {
        // A newly created file gets the permissions the umask leaves; the old file's are
        // set exactly.
        replacement.emplace(ReplacementFile::Beside(files, directory.Get(), name, file, 0666));
    } catch (const FileError& refused) {
        if (refused.error != EACCES && refused.error != EPERM) throw;
        OpenInPlace();
    }
}

// Where no new file can be made beside it, or it is no regular file (a terminal, a pipe,
// a device): the file is written where it is.
void FileReplacement::OpenInPlace() {
    inPlace =
        UniqueFd(files, files.OpenAt(AT_FDCWD, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!inPlace.IsOpen()) throw FileError(file, "create", errno);
}

void FileReplacement::Write(std::string_view bytes) {
    if (replacement) {
        replacement->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                           written);
        written += static_cast<off_t>(bytes.size());
        return;
    }
    const TransferResult put = WriteFully(bytes.size(), [&](std::size_t done, std::size_t count) {
        return files.Write(inPlace.Get(), bytes.data() + done, count);
    });
    if (put.error != 0) throw FileError(file, "write", put.error);
}

std::vector<std::string> FileReplacement::Commit() {
    std::vector<std::string> warnings;
    if (!replacement) {
        // Nothing was flushed: what the close says is the last word on the bytes.
        if (inPlace.Close() != 0 && errno != EINTR) throw FileError(file, "write", errno);
        return warnings;
    }
    if (existed) replacement->SetMode(oldMode);
    replacement->Finish(warnings);
    replacement->RenameOver(name);
    replacement->FlushDirectory("the directory of " + file);
    return warnings;
}

std::vector<std::string> ReplaceFileWith(FileSystem& files, const std::string& file,
                                         std::string_view bytes) {
    FileReplacement replacement(files, file);
    replacement.Write(bytes);
    return replacement.Commit();
}
