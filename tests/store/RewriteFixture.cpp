#include "tests/store/RewriteFixture.h"

#include "store/RewriteWithout.h"

#include <cstdio>
#include <fcntl.h>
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

std::string BytesMarked(const std::vector<InventoryRecord>& records, int n) {
    std::vector<InventoryRecord> marked = records;
    marked[static_cast<std::size_t>(n - 1)] = DeleteMarker();
    return RecordBytes(marked);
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

std::string RewriteDir::CheckState(int n, bool tempAllowed) const {
    std::set<std::string> allowed{"Tapolog.Dat", "Other.Dat", "Tapolog.Bak"};
    if (tempAllowed) allowed.insert("Temp.Dat");
    const auto names = DirectoryEntries(dir.Path());
    if (!names.count("Tapolog.Dat")) return "no data file";
    for (const auto& name : names)
        if (!allowed.count(name)) return "unexpected file " + name;
    if (std::filesystem::is_symlink(OtherFile()) || ReadFileBytes(OtherFile()) != otherBytes)
        return "the other file was touched";

    const std::string old = RecordBytes(records);
    const std::string marked = BytesMarked(records, n);
    if (names.count("Tapolog.Bak")) {
        const std::string backup = ReadFileBytes(BackupFile());
        if (backup != old && backup != marked) return "a backup that is not the old file";
    }
    const std::string data = DataBytes();
    if (data == BytesWithout(records, n)) return "";
    if (data.size() != old.size()) return "data file of " + std::to_string(data.size()) + " bytes";
    const std::size_t first = static_cast<std::size_t>(n - 1) * RecordSize;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool inMarked = i >= first && i < first + RecordSize;
        if (data[i] != old[i] && !(inMarked && data[i] == marked[i]))
            return "data file differs at byte " + std::to_string(i);
    }
    return "";
}
