#include "cli/Info.h"

#include "shelf/TapeFile.h"

#include "cli/Summary.h"
#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "store/InventoryFile.h"
#include "store/InventoryRecord.h"
#include "store/RewriteWithout.h"
#include "store/UniqueFd.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A file of records as info tells of it.
struct RecordFile {
    std::string path;
    bool exists = false;
    bool regular = true; // false: something else has the name
    std::string kind;    // what it is then: "... is not a regular file (a directory)"
    bool link = false;
    std::string leadsTo; // where a link leads
    std::int64_t bytes = 0;
    bool writable = false;
    dev_t device = 0;
    ino_t inode = 0;
    // When it last took a name or changed otherwise: for the backup, when it was made.
    timespec changed{};

    std::int64_t WholeRecords() const { return bytes / RecordSize; }
    // Tapolog refuses a file this large (a sparse file, a disk image) as no inventory.
    bool TooLarge() const { return WholeRecords() > MaxRecords; }
    std::int64_t RestBytes() const { return bytes % RecordSize; }
    bool SameFileAs(const RecordFile& other) const {
        return exists && other.exists && regular && other.regular && device == other.device &&
               inode == other.inode;
    }
};

// The full path of the directory open as fd, as the system names it now; empty when it
// cannot be told.
std::string DirectoryPath(FileSystem& files, int fd) {
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = files.ReadLinkAt(AT_FDCWD, self.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::string PathIn(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory == "/" ? directory + name : directory + "/" + name;
}

// The name in the directory a file is found by: as given, or the one entry whose name
// differs from it only in case (TAPOLOG.BAK from a DOS disk).
std::string NameInUse(FileSystem& files, int directory, const char* name) {
    struct stat info {};
    if (files.StatAt(directory, name, &info) == 0) return name;
    std::string found = name;
    UniqueFd scan(files, files.OpenAt(directory, ".", O_RDONLY | O_DIRECTORY, 0));
    if (!scan.IsOpen()) return found;
    DIR* entries = fdopendir(scan.Get());
    if (!entries) return found;
    scan.Release(); // the listing has it now
    while (const dirent* entry = readdir(entries))
        if (strcasecmp(entry->d_name, name) == 0) found = entry->d_name;
    closedir(entries);
    return found;
}

// The data file as every command finds it: a directory, a FIFO, a socket, a link to
// nothing or a loop of links is refused with the same line (DataFileRefused, FileError);
// one too large to be an inventory is told of.
RecordFile ExamineDataFile(FileSystem& files, int directory, InventoryFile& inventory) {
    RecordFile file;
    struct stat info {};
    const bool found = inventory.OpenToLook(info);
    file.path = PathIn(DirectoryPath(files, directory), inventory.DataFileName);
    if (!found) return file;
    inventory.Close();
    file.exists = true;
    file.bytes = info.st_size;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.link = inventory.Linked();
    if (file.link)
        file.leadsTo =
            PathIn(DirectoryPath(files, inventory.RealDirectory()), inventory.RealName());
    file.writable =
        files.AccessAt(inventory.RealDirectory(), inventory.RealName().c_str(), W_OK) == 0;
    return file;
}

// A file beside the data file, the entry itself (a link is not followed: the deletion that
// makes these files never follows one either).
RecordFile ExamineBeside(FileSystem& files, int directory, const std::string& name) {
    RecordFile file;
    file.path = PathIn(DirectoryPath(files, directory), name);
    struct stat info {};
    if (files.StatAt(directory, name.c_str(), &info) != 0) {
        if (errno == ENOENT) return file;
        throw FileError(file.path, "examine", errno);
    }
    file.exists = true;
    file.regular = S_ISREG(info.st_mode);
    if (!file.regular) file.kind = NotRegularFileMessage(file.path, info);
    file.bytes = info.st_size;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.changed = info.st_ctim;
    file.writable = file.regular && files.AccessAt(directory, name.c_str(), W_OK) == 0;
    return file;
}

// The whole of a file the system makes up as it is read (/proc/locks): nothing when it
// cannot be read.
std::optional<std::string> ReadWhole(FileSystem& files, const char* name) {
    const UniqueFd fd(files, files.OpenAt(AT_FDCWD, name, O_RDONLY, 0));
    if (!fd.IsOpen()) return std::nullopt;
    std::string text;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + 65536);
        const TransferResult read = ReadFully(65536, [&](std::size_t done, std::size_t count) {
            return files.PRead(fd.Get(), text.data() + had + done, count,
                               static_cast<off_t>(had + done));
        });
        text.resize(had + read.done);
        if (read.error != 0) return std::nullopt;
        if (read.done < 65536) return text;
    }
}

// The process that holds the working directory's lock (a running Tapolog, or a command at
// work), as the system's table of locks tells it, without taking the lock: 0 when none.
// Nothing when the table cannot be read.
std::optional<long> LockHolder(FileSystem& files, int workingDirectory) {
    struct stat directory {};
    if (files.FStat(workingDirectory, &directory) != 0) return std::nullopt;
    const std::optional<std::string> table = ReadWhole(files, "/proc/locks");
    if (!table) return std::nullopt;
    const std::string& locks = *table;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(directory.st_dev),
                  minor(directory.st_dev), static_cast<unsigned long long>(directory.st_ino));
    for (std::size_t start = 0, end; start < locks.size(); start = end + 1) {
        end = locks.find('\n', start);
        if (end == std::string::npos) end = locks.size();
        const std::string line = locks.substr(start, end - start);
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        char kind[16], mode[16], access[16], device[64];
        long process = 0;
        if (std::sscanf(line.c_str(), "%*[^:]: %15s %15s %15s %ld %63s", kind, mode, access,
                        &process, device) == 5 &&
            std::strcmp(kind, "FLOCK") == 0 && std::strcmp(device, wanted) == 0)
            return process;
    }
    return 0;
}

// The tape file beside the data file, as info tells of it.
struct TapeFileFindings {
    std::string path;
    bool exists = false;
    std::string problem; // why it cannot be read, or empty
    int tapes = 0, lent = 0, overdue = 0;
};

TapeFileFindings ExamineTapeFile(FileSystem& files, int beside, const std::string& path) {
    TapeFileFindings found;
    found.path = path;
    struct stat info {};
    if (files.StatAt(beside, TapeFileName, &info) != 0) return found;
    found.exists = true;
    try {
        const TapeFile tapes = LoadTapeFile(files, beside, TapeFileName);
        const IsoDate today = Today();
        for (const std::string& label : tapes.Labels()) {
            ++found.tapes;
            const TapeDetails facts = *tapes.Tape(label);
            if (const Loan* loan = facts.OpenLoan()) {
                ++found.lent;
                if (loan->OverdueOn(today)) ++found.overdue;
            }
        }
    } catch (const Failure& failure) {
        found.problem = failure.what();
    }
    return found;
}

// What info tells: the data file, the files beside it and the lock.
struct Findings {
    RecordFile data, backup, temp;
    TapeFileFindings tapes;
    std::optional<long> holder;
    bool BackupIsTheDataFile() const { return backup.SameFileAs(data); }
};

Findings Find(FileSystem& files, int directory) {
    Findings found;
    InventoryFile inventory(files, directory);
    found.data = ExamineDataFile(files, directory, inventory);
    // A deletion makes both beside the file the data file's name leads to.
    const int beside = inventory.RealDirectory();
    found.backup = ExamineBeside(files, beside, NameInUse(files, beside, BackupFileName));
    found.temp = ExamineBeside(files, beside, TempFileName);
    found.tapes = ExamineTapeFile(
        files, beside,
        (std::filesystem::path(found.backup.path).parent_path() / TapeFileName).string());
    found.holder = LockHolder(files, directory);
    return found;
}

std::string Items(std::int64_t count) {
    return ItemCount(static_cast<long>(count));
}

std::string SizeText(const RecordFile& file) {
    std::string text = Thousands(static_cast<long>(file.bytes)) + " bytes";
    if (file.RestBytes() == 0) return text + ", whole records";
    return text + ", " + Items(file.WholeRecords()) + " and " + std::to_string(file.RestBytes()) +
           " bytes more (a piece of a record)";
}

// The moment in local time, as "2027-01-02 08:17:41" or, for JSON, ISO 8601 with the
// offset from UTC ("2027-01-02T08:17:41+01:00").
std::string LocalTime(const timespec& moment, bool iso) {
    struct tm local {};
    if (!localtime_r(&moment.tv_sec, &local)) return "";
    char text[64];
    if (std::strftime(text, sizeof text, iso ? "%Y-%m-%dT%H:%M:%S%z" : "%Y-%m-%d %H:%M:%S",
                      &local) == 0)
        return "";
    std::string written = text;
    // strftime's offset is +0100; ISO 8601's extended form has a colon in it.
    if (iso && written.size() >= 5) written.insert(written.size() - 2, ":");
    return written;
}

std::string BackupText(const Findings& found) {
    const RecordFile& backup = found.backup;
    if (!backup.exists) return "none";
    if (!backup.regular) return "none: " + backup.kind;
    if (found.BackupIsTheDataFile())
        return backup.path +
               ", the data file itself (a second name of it, left by a deletion or an import " +
               "that was cut short)";
    return backup.path + ", " + Items(backup.WholeRecords()) +
           (backup.RestBytes() ? " and " + std::to_string(backup.RestBytes()) + " bytes more"
                               : "") +
           ", made " + LocalTime(backup.changed, false);
}

std::string TempText(const Findings& found) {
    const RecordFile& temp = found.temp;
    if (!temp.regular) return temp.kind;
    return temp.path + ", " + Thousands(static_cast<long>(temp.bytes)) + " bytes, " +
           (found.holder.value_or(0) != 0
                ? "the new file of a deletion or an import at work now, or left by one that "
                  "was cut short"
                : "left by a deletion or an import that was cut short");
}

std::string InfoText(const Findings& found) {
    const auto line = [](std::string_view name, const std::string& value) {
        return std::string(name) + std::string(12 - name.size(), ' ') + value + "\n";
    };
    const RecordFile& data = found.data;
    std::string text =
        line("Data file", data.path + (data.link ? " (a link to " + data.leadsTo + ")" : ""));
    if (!data.exists) {
        text += line("Items", "none yet: the file is made when Tapolog first starts here");
    } else if (data.TooLarge()) {
        text += line("Items", "none: too large to be an inventory (more than " +
                                  Thousands(MaxRecords) + " records)");
        text += line("Size", Thousands(static_cast<long>(data.bytes)) + " bytes");
    } else {
        text +=
            line("Items", Thousands(static_cast<long>(InventoryFile::CountRecords(data.bytes))) +
                              " of " + Thousands(MaxItemCount));
        text += line("Size", SizeText(data));
        if (!data.writable) text += line("Writable", "no: Tapolog opens it read-only");
    }
    text +=
        line("In use", !found.holder        ? "unknown"
                       : *found.holder == 0 ? "no"
                                            : "yes, by process " + std::to_string(*found.holder));
    text += line("Backup", BackupText(found));
    if (found.temp.exists) text += line(TempFileName, TempText(found));
    const TapeFileFindings& tapes = found.tapes;
    if (tapes.exists)
        text += line("Tape file", tapes.path + ", " +
                                      (!tapes.problem.empty()
                                           ? "not readable: " + tapes.problem
                                           : std::to_string(tapes.tapes) +
                                                 (tapes.tapes == 1 ? " tape" : " tapes") + ", " +
                                                 std::to_string(tapes.lent) + " lent, " +
                                                 std::to_string(tapes.overdue) + " overdue"));
    return text;
}

nlohmann::ordered_json FileJson(const RecordFile& file) {
    nlohmann::ordered_json json;
    json["path"] = file.path;
    json["exists"] = file.exists;
    if (file.link) json["link_to"] = file.leadsTo;
    if (!file.exists) return json;
    if (!file.regular) {
        json["regular_file"] = false;
        return json;
    }
    json["items"] = file.TooLarge()
                        ? nlohmann::ordered_json()
                        : nlohmann::ordered_json(InventoryFile::CountRecords(file.bytes));
    json["bytes"] = file.bytes;
    json["whole_records"] = file.RestBytes() == 0;
    json["rest_bytes"] = file.RestBytes();
    json["writable"] = file.writable;
    return json;
}

std::string InfoJson(const Findings& found) {
    nlohmann::ordered_json document;
    document["data_file"] = FileJson(found.data);
    document["most_items"] = MaxItemCount;
    // null when the system's table of locks cannot be read
    const std::optional<long>& holder = found.holder;
    document["in_use"] = holder ? nlohmann::ordered_json(*holder != 0) : nlohmann::ordered_json();
    document["in_use_by"] =
        holder && *holder != 0 ? nlohmann::ordered_json(*holder) : nlohmann::ordered_json();
    document["backup"] = found.backup.exists ? FileJson(found.backup) : nlohmann::ordered_json();
    if (found.backup.exists && found.backup.regular) {
        document["backup"]["data_file_itself"] = found.BackupIsTheDataFile();
        // When it took its name: its inode's change time.
        document["backup"]["made"] = LocalTime(found.backup.changed, true);
    }
    document["temp_file"] = nlohmann::ordered_json();
    if (found.temp.exists) {
        nlohmann::ordered_json temp;
        temp["path"] = found.temp.path;
        if (found.temp.regular)
            temp["bytes"] = found.temp.bytes;
        else
            temp["regular_file"] = false;
        document["temp_file"] = temp;
    }
    document["tape_file"] = nlohmann::ordered_json();
    if (found.tapes.exists) {
        nlohmann::ordered_json tapes;
        tapes["path"] = found.tapes.path;
        if (!found.tapes.problem.empty()) {
            tapes["problem"] = found.tapes.problem;
        } else {
            tapes["tapes"] = found.tapes.tapes;
            tapes["lent"] = found.tapes.lent;
            tapes["overdue"] = found.tapes.overdue;
        }
        document["tape_file"] = tapes;
    }
    return document.dump(2) + "\n";
}

} // namespace

std::string InventoryInfo(FileSystem& files, int directory, bool json) {
    const Findings found = Find(files, directory);
    return json ? InfoJson(found) : InfoText(found);
}
