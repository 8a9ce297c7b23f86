// Reading the data file beside a run that writes it: what a reader holding it shared reads is
// the whole inventory between two writes, never a mix, and a file renamed over the name while
// the reader waited is the one it reads.

#include "store/ContentLock.h"
#include "store/InventoryFile.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// Every record of one state of the inventory carries the state's number in its title and
// its own place in its comments, so that a read that mixes two states, or takes half of a
// record being appended, shows.
InventoryRecord StampedRecord(int state, int place) {
    return MakeRecord({{Field::ShowTitle, "state " + std::to_string(state)},
                       {Field::Comments, std::to_string(place)}});
}

std::vector<InventoryRecord> StampedRecords(int state, int count) {
    std::vector<InventoryRecord> records;
    for (int place = 1; place <= count; ++place) records.push_back(StampedRecord(state, place));
    return records;
}

// Why the records read are not all of one state, in order; empty when they are.
std::string WhyNotOneState(const std::vector<InventoryRecord>& read) {
    if (read.empty()) return "no record";
    const InventoryRecord first = read.front();
    const std::string title(FieldView(first, Field::ShowTitle));
    for (std::size_t i = 0; i < read.size(); ++i) {
        const InventoryRecord& record = read[i];
        const int state = std::stoi(title.substr(6));
        if (record != StampedRecord(state, static_cast<int>(i) + 1))
            return "record " + std::to_string(i + 1) + " of " + std::to_string(read.size()) +
                   " is not of " + title;
    }
    return "";
}

TEST(SharedReading, EveryReadBesideAddsRewritesAndDeletionsIsOneWholeState) {
    TempDir dir;
    constexpr int Items = 400;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(StampedRecords(0, Items)));
    const OpenDirectory directory(dir.Path());

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::string> faults;
    std::mutex faultsMutex;
    const auto reader = [&] {
        while (!done) {
            InventoryFile inventory(SystemFileSystem(), directory.fd);
            ASSERT_TRUE(inventory.OpenShared());
            std::vector<InventoryRecord> read(static_cast<std::size_t>(inventory.ItemCount));
            if (!read.empty()) inventory.ReadRecords(1, inventory.ItemCount, read[0].data());
            inventory.Close();
            ++reads;
            const std::string why = WhyNotOneState(read);
            if (!why.empty()) {
                const std::lock_guard<std::mutex> hold(faultsMutex);
                faults.push_back(why);
            }
        }
    };
    std::thread first(reader), second(reader);

    // The run: each state's records written over the whole file at once, then one appended
    // (as an add), then the last one deleted (the rewrite and its rename).
    InventoryFile run(SystemFileSystem(), directory.fd);
    run.Open();
    int count = Items;
    for (int state = 1; state <= 30; ++state) {
        const std::vector<InventoryRecord> records = StampedRecords(state, count);
        run.WriteRecords(1, records[0].data(), count);
        const InventoryRecord added = StampedRecord(state, count + 1);
        run.WriteRecords(count + 1, added.data(), 1);
        ++count;
        if (state % 3 == 0) {
            run.DeleteRecord(count, added.data());
            --count;
        }
    }
    run.Close();
    done = true;
    first.join();
    second.join();
    EXPECT_TRUE(faults.empty()) << faults.size() << " mixed reads of " << reads << ", as "
                                << faults.front();
    EXPECT_GT(reads, 0);
}

TEST(SharedReading, AReaderThatWaitedThroughARenameReadsTheNewFile) {
    TempDir dir;
    const auto data = dir.Path() / "Tapolog.Dat";
    WriteFileBytes(data, RecordBytes(StampedRecords(1, 3)));
    const OpenDirectory directory(dir.Path());
    // The old file held exclusively, as a deletion holds it over its rename.
    const int old = ::open(data.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);
    std::optional<ExclusiveWrite> writing(std::in_place, SystemFileSystem(), old);

    std::future<std::vector<InventoryRecord>> read = std::async(std::launch::async, [&] {
        InventoryFile inventory(SystemFileSystem(), directory.fd);
        EXPECT_TRUE(inventory.OpenShared());
        std::vector<InventoryRecord> records(static_cast<std::size_t>(inventory.ItemCount));
        if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
        return records;
    });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the reader waits for the write";
    WriteFileBytes(dir.Path() / "Temp.Dat", RecordBytes(StampedRecords(2, 2)));
    std::filesystem::rename(dir.Path() / "Temp.Dat", data);
    writing.reset();
    EXPECT_EQ(RecordBytes(read.get()), RecordBytes(StampedRecords(2, 2)));
    ::close(old);
}

// The program's own inventories are read whole at once and let go, so that a reader whose
// output waits keeps no change waiting; a larger file is held as it is read.
TEST(SharedReading, AnInventoryOfTheProgramsSizeIsLetGoOnceReadALargerOneIsHeld) {
    const struct {
        int records;
        bool held;
    } cases[] = {{1, false}, {MaxItemCount, false}, {MaxItemCount + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records");
        TempDir dir;
        const auto data = dir.Path() / "Tapolog.Dat";
        const std::vector<InventoryRecord> records = StampedRecords(1, c.records);
        // A piece of a record beyond the last whole one is no item, and reads as nothing.
        WriteFileBytes(data, RecordBytes(records) + "tail");
        const OpenDirectory directory(dir.Path());
        InventoryFile reader(SystemFileSystem(), directory.fd);
        ASSERT_TRUE(reader.OpenShared());
        ASSERT_EQ(reader.ItemCount, c.records);
        const int writer = ::open(data.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const int locked = ::flock(writer, LOCK_EX | LOCK_NB);
        EXPECT_EQ(locked != 0, c.held);
        if (locked == 0) ::flock(writer, LOCK_UN);
        ::close(writer);
        // What is read is the file's, either way: the last record, and nothing beyond it.
        InventoryRecord last, beyond;
        reader.ReadRecords(c.records, 1, last.data());
        EXPECT_EQ(last, records.back());
        reader.ReadRecords(c.records + 1, 1, beyond.data());
        EXPECT_EQ(std::string(beyond.begin(), beyond.begin() + 5), std::string("tail\0", 5));
        reader.Close();
    }
}

} // namespace
