#include "tests/store/RewriteFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<InventoryRecord> NumberedRecords(int count) {
    std::vector<InventoryRecord> records;
    for (int i = 1; i <= count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%05d", i);
        InventoryRecord record{};
        for (int f = 0; f < FieldCount; ++f)
            StoreField(record, static_cast<Field>(f),
                       std::string(1, static_cast<char>('A' + f)) + number);
        records.push_back(record);
    }
    return records;
}

std::string BytesWithout(const std::vector<InventoryRecord>& records, int n) {
    std::vector<InventoryRecord> rest = records;
    rest.erase(rest.begin() + (n - 1));
    return RecordBytes(rest);
}

InventoryRecord TitledDelete() {
    InventoryRecord record;
    record.fill(' ');
    std::memcpy(record.data(), "Delete", 6);
    return record;
}

int DirectoryCannotFlush::FSync(int fd) {
    struct stat info;
    if (FileSystem::FStat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return FileSystem::FSync(fd);
}

RewriteDir::RewriteDir(std::vector<InventoryRecord> records)
    : records(std::move(records)), otherBytes("somebody else's file\n") {
    WriteFileBytes(DataFile(), RecordBytes(this->records));
    WriteFileBytes(OtherFile(), otherBytes);
    fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

RewriteDir::~RewriteDir() {
    ::close(fd);
}

std::string RewriteDir::CheckState(int n, bool tempAllowed,
                                   const std::optional<std::string>& previous) const {
    std::set<std::string> allowed{"Tapolog.Dat", "Other.Dat", "Tapolog.Bak"};
    if (tempAllowed) allowed.insert("Temp.Dat");
    const auto names = DirectoryEntries(dir.Path());
    if (!names.count("Tapolog.Dat")) return "no data file";
    for (const auto& name : names) {
        if (allowed.count(name)) continue;
        if (!previous || name.rfind(".Tapolog.Bak.", 0) != 0) return "unexpected file " + name;
        const std::string aside = ReadFileBytes(dir.Path() / name);
        if (!aside.empty() && aside != *previous) return name + " is not the previous backup";
    }
    if (std::filesystem::is_symlink(OtherFile()) || ReadFileBytes(OtherFile()) != otherBytes)
        return "the other file was touched";

    const std::string old = RecordBytes(records);
    const std::string data = DataBytes();
    const bool backup = names.count("Tapolog.Bak");
    const std::string backupBytes = backup ? ReadFileBytes(BackupFile()) : "";
    if (data == BytesWithout(records, n)) {
        if (!backup) return "the new data file without a backup";
        if (backupBytes != old) return "a backup that is not the old file";
        return "";
    }
    if (data != old)
        return "a data file of " + std::to_string(data.size()) +
               " bytes that is neither the old file nor the new one";
    if (backup && backupBytes != old && (!previous || backupBytes != *previous))
        return "a backup that is neither the old file nor the previous backup";
    return "";
}
