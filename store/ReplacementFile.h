#pragma once
// A new file made beside the one it is to replace, written whole, flushed and then renamed
// over it in one step: whatever stops the program, the old file or the whole new one has
// the name, never a part of the new one. Used by the deletion's rewrite and by every file
// the shell face writes.

#include "store/FileSystem.h"
#include "store/UniqueFd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A name of its own for a new file beside target (".TARGET.XXXXXX", six letters or digits
// at random), not yet looked at.
std::string FreshNameBeside(const std::string& target);

class ReplacementFile {
  public:
    // Creates name afresh in the directory, for writing, with the permissions (umask
    // aside): a file or link already of that name has the name taken away first, and
    // nothing of it is read or followed. Messages name it shown (by default its name).
    // Throws FileError ("cannot create NAME").
    ReplacementFile(FileSystem& files, int directory, std::string name, mode_t mode,
                    std::string shown = {});
    // Creates a new file of a name of its own (".TARGET.XXXXXX") beside target, so that two
    // writers never share one; messages name it shown. Throws FileError as above.
    static ReplacementFile Beside(FileSystem& files, int directory, const std::string& target,
                                  std::string shown, mode_t mode);
    // Removes the new file again unless it was renamed.
    ~ReplacementFile();
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ReplacementFile& operator=(ReplacementFile&&) = delete;

    // Writes all the bytes at the offset; a write that makes no progress is a full disk.
    // Throws FileError ("cannot write NAME").
    void Write(const std::uint8_t* bytes, std::size_t count, off_t offset);
    // Sets the permissions exactly, whatever the umask. Throws FileError.
    void SetMode(mode_t mode);
    // Flushes the new file to disk and closes it. A close that fails after the flush loses
    // nothing: it is added to the warnings. Throws FileError ("cannot flush NAME").
    void Finish(std::vector<std::string>& warnings);
    // Renames the finished file over target in the same directory. Throws FileError; a
    // failed rename leaves target as it was, and the new file is removed with this object.
    void RenameOver(const std::string& target);
    // Flushes the directory, so that the rename reaches the disk (directoryName in
    // messages). Throws FileError.
    void FlushDirectory(const std::string& directoryName);

    const std::string& Name() const { return name; }

  private:
    ReplacementFile(FileSystem& files, int directory, std::string name, std::string shown,
                    UniqueFd fd);

    FileSystem& files;
    int directory;
    std::string name;  // in the directory
    std::string shown; // in messages
    UniqueFd fd;
    bool exists = true; // under its own name still
};

// A file named (a path; the file a symbolic link leads to) replaced by bytes written in
// pieces as they are made: they go to a ReplacementFile beside it, which takes the name at
// Commit; until then, and when the object goes without it, the old file stays as it was.
// The new file keeps the old one's permissions, or gets those of any newly created file.
// What is no regular file (a terminal, a pipe, a device), a link to nothing and a file in a
// directory where no new file can be made are written where they are instead. Throws
// FileError naming the file.
class FileReplacement {
  public:
    FileReplacement(FileSystem& files, const std::string& file);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void Write(std::string_view bytes);
    // Flushes the new file, renames it over the old one and flushes the directory (or
    // closes the file written in place). Returns warnings (a close after the flush).
    std::vector<std::string> Commit();

  private:
    void OpenInPlace();

    FileSystem& files;
    std::string file;
    std::string name;     // the target's name in its directory
    bool existed = false; // the old file, whose permissions the new one takes
    mode_t oldMode = 0;
    UniqueFd directory; // the target's directory
    UniqueFd inPlace;   // the file itself, when it is written where it is
    std::optional<ReplacementFile> replacement;
    off_t written = 0;
};

// Replaces the file named (a path; the file a symbolic link leads to) with exactly the
// bytes, through a ReplacementFile beside it, as FileReplacement does. The new file keeps the old
// one's permissions, or gets those of any newly created file. What is no regular file (a terminal,
// a pipe, a device), a link to nothing and a file in a directory where no new file can be made are
// written where they are instead. Returns warnings (a close after the flush); throws
// FileError naming the file.
std::vector<std::string> ReplaceFileWith(FileSystem& files, const std::string& file,
                                         std::string_view bytes);
