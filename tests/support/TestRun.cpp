#include "tests/support/TestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tapolog-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

InventoryRecord MakeRecord(std::initializer_list<std::pair<Field, std::string>> fields) {
    InventoryRecord record;
    record.fill(' ');
    for (const auto& [field, text] : fields) StoreField(record, field, text);
    return record;
}

InventoryRecord TitledRecord(const std::string& title) {
    return MakeRecord({{Field::ShowTitle, title}});
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TestRun::WriteRecords(const std::vector<InventoryRecord>& records) const {
    std::string bytes;
    for (const auto& record : records) bytes.append(record.begin(), record.end());
    WriteFileBytes(DataFile(), bytes);
}

std::vector<InventoryRecord> TestRun::ReadRecords() const {
    const std::string bytes = ReadFileBytes(DataFile());
    std::vector<InventoryRecord> records(bytes.size() / RecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * RecordSize), RecordSize,
                    records[i].begin());
    return records;
}

Tapolog& TestRun::Make(FileSystem& files) {
    tapolog = std::make_unique<Tapolog>(machine, dir.Path(), helpSearchPath, files);
    return *tapolog;
}

void TestRun::Run() {
    if (!tapolog) Make();
    try {
        RunTapolog(*tapolog);
        quit = true;
    } catch (const ScriptEnded&) {
    } catch (...) {
        ExpectScriptUsedUp(); // the run ended by an error: no key may be left for it either
        throw;
    }
    ExpectScriptUsedUp();
}

void TestRun::RunFrom(Screen first) {
    if (!tapolog) Make();
    try {
        StartUp(*tapolog);
        RunScreens(*tapolog, first);
        quit = true;
    } catch (const ScriptEnded&) {
    } catch (...) {
        ExpectScriptUsedUp();
        throw;
    }
    ExpectScriptUsedUp();
}

void TestRun::ExpectScriptUsedUp() const {
    if (!machine.ScriptDone())
        ADD_FAILURE() << "the program ended before its key script was used up: the keys and "
                         "checks left over never reached it";
}

std::string ScreenText(const TextScreen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= ScreenColumns; ++c)
        text.push_back(static_cast<char>(screen.CharAt(row, c)));
    return text;
}

std::string TestRun::Text(int row, int column, int length) const {
    return ScreenText(Shown(), row, column, length);
}
int TestRun::Fg(int row, int column) const {
    return AttributeForeground(Shown().AttributeAt(row, column));
}
int TestRun::Bg(int row, int column) const {
    return AttributeBackground(Shown().AttributeAt(row, column));
}
bool TestRun::Blink(int row, int column) const {
    return AttributeBlink(Shown().AttributeAt(row, column));
}
