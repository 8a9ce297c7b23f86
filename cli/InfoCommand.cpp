// tapolog info [--format FORMAT]: where the inventory is and what state it is in: the data
// file's full path, its items and size, whether its size is whole records, whether a
// Tapolog holds it now, and the backup beside it.

#include "cli/Command.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "store/InventoryFile.h"
#include "store/InventoryRecord.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr const char* BackupFileName = "Tapolog.Bak";

// A file of records as info tells of it.
struct RecordFile {
    std::string path;
    bool exists = false;
    bool link = false;
    std::string leadsTo; // where a link leads
    std::int64_t bytes = 0;
    bool writable = false;

    std::int64_t WholeRecords() const { return bytes / RecordSize; }
    // Tapolog refuses a file this large (a sparse file, a disk image) as no inventory.
    bool TooLarge() const { return WholeRecords() > MaxRecords; }
    std::int64_t RestBytes() const { return bytes % RecordSize; }
};

// The name in the working directory a file is found by: as given, or the one entry whose
// name differs from it only in case (TAPOLOG.DAT from a DOS disk).
std::string NameInUse(const char* name) {
    struct stat info {};
    if (::lstat(name, &info) == 0) return name;
    std::string found = name;
    if (DIR* directory = ::opendir(".")) {
        while (const dirent* entry = ::readdir(directory))
            if (strcasecmp(entry->d_name, name) == 0) found = entry->d_name;
        ::closedir(directory);
    }
    return found;
}

RecordFile Examine(const char* name) {
    RecordFile file;
    const std::string inUse = NameInUse(name);
    std::error_code error;
    file.path = (std::filesystem::current_path(error) / inUse).string();
    struct stat info {};
    if (::lstat(inUse.c_str(), &info) != 0) {
        if (errno == ENOENT) return file;
        throw FileError(file.path, "examine", errno);
    }
    if (S_ISLNK(info.st_mode)) {
        file.link = true;
        file.leadsTo = std::filesystem::weakly_canonical(inUse, error).string();
        if (::stat(inUse.c_str(), &info) != 0) return file; // a link to nothing
    }
    file.exists = true;
    file.bytes = info.st_size;
    file.writable = ::access(inUse.c_str(), W_OK) == 0;
    return file;
}

// The process that holds the working directory's lock (a running Tapolog, or a command at
// work), as the system's table of locks tells it, without taking the lock: 0 when none.
// Nothing when the table cannot be read.
std::optional<long> LockHolder() {
    struct stat directory {};
    if (::stat(".", &directory) != 0) return std::nullopt;
    std::ifstream locks("/proc/locks");
    if (!locks) return std::nullopt;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(directory.st_dev),
                  minor(directory.st_dev), static_cast<unsigned long long>(directory.st_ino));
    for (std::string line; std::getline(locks, line);) {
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

std::string Items(std::int64_t count) {
    return ItemCount(static_cast<long>(count));
}

std::string SizeText(const RecordFile& file) {
    std::string text = Thousands(static_cast<long>(file.bytes)) + " bytes";
    if (file.RestBytes() == 0) return text + ", whole records";
    return text + ", " + Items(file.WholeRecords()) + " and " + std::to_string(file.RestBytes()) +
           " bytes more (a piece of a record)";
}

std::string InfoText(const RecordFile& data, const RecordFile& backup, std::optional<long> holder) {
    const auto line = [](std::string_view name, const std::string& value) {
        return std::string(name) + std::string(12 - name.size(), ' ') + value + "\n";
    };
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
    text += line("In use", !holder        ? "unknown"
                           : *holder == 0 ? "no"
                                          : "yes, by process " + std::to_string(*holder));
    text +=
        line("Backup", backup.exists
                           ? backup.path + ", " + Items(backup.WholeRecords()) +
                                 (backup.RestBytes()
                                      ? " and " + std::to_string(backup.RestBytes()) + " bytes more"
                                      : "")
                           : "none");
    return text;
}

nlohmann::ordered_json FileJson(const RecordFile& file) {
    nlohmann::ordered_json json;
    json["path"] = file.path;
    json["exists"] = file.exists;
    if (file.link) json["link_to"] = file.leadsTo;
    if (!file.exists) return json;
    json["items"] = file.TooLarge()
                        ? nlohmann::ordered_json()
                        : nlohmann::ordered_json(InventoryFile::CountRecords(file.bytes));
    json["bytes"] = file.bytes;
    json["whole_records"] = file.RestBytes() == 0;
    json["rest_bytes"] = file.RestBytes();
    json["writable"] = file.writable;
    return json;
}

std::string InfoJson(const RecordFile& data, const RecordFile& backup, std::optional<long> holder) {
    nlohmann::ordered_json document;
    document["data_file"] = FileJson(data);
    document["most_items"] = MaxItemCount;
    // null when the system's table of locks cannot be read
    document["in_use"] = holder ? nlohmann::ordered_json(*holder != 0) : nlohmann::ordered_json();
    document["in_use_by"] =
        holder && *holder != 0 ? nlohmann::ordered_json(*holder) : nlohmann::ordered_json();
    document["backup"] = backup.exists ? FileJson(backup) : nlohmann::ordered_json();
    return document.dump(2) + "\n";
}

class InfoCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override { AddTextOrJsonFormat(command, format); }

    // Only looks: takes no lock (so it answers while a Tapolog runs) and makes no file.
    int Run() override {
        const RecordFile data = Examine(DefaultDataFileName);
        const RecordFile backup = Examine(BackupFileName);
        const std::optional<long> holder = LockHolder();
        WriteOutput("", format == "json" ? InfoJson(data, backup, holder)
                                         : InfoText(data, backup, holder));
        return 0;
    }

  private:
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeInfoCommand() {
    return std::make_unique<InfoCommand>();
}
