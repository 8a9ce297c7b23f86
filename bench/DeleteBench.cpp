// Deleting the first of 9,999 items, beside the least any rewrite of the same bytes can
// cost here: one read, one write, one flush and one rename.

#include "app/Tapolog.h"
#include "platform/test/TestMachine.h"
#include "browse/DeleteItem.h"
#include "store/InventoryRecord.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Items = 9999;

// A scratch directory beside the working directory, so on the disk a data file lives on.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::current_path() / "tapolog-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string InventoryBytes() {
    std::string bytes;
    for (int i = 1; i <= Items; ++i) {
        InventoryRecord record;
        record.fill(' ');
        StoreField(record, Field::ShowTitle, "Recording " + std::to_string(i));
        StoreField(record, Field::Comments, "taped on a Sunday");
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

void WriteData(const std::filesystem::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0)
        throw std::runtime_error("cannot write the data file");
    ::close(fd);
}

using Clock = std::chrono::steady_clock;

// The program's deletion, from the confirmed "y" to the reopened file.
double TimeDeleteItem(const std::filesystem::path& dir) {
    TestMachine machine;
    Tapolog t(machine, dir, {});
    StartUp(t);
    t.list.ItemList = {1};
    t.list.ListCount = 1;
    t.list.ListPosition = 1;
    const auto start = Clock::now();
    DeleteItem(t);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (t.ItemCount() != Items - 1) throw std::runtime_error("the item was not deleted");
    return seconds;
}

// The floor: the same bytes read at once, written at once without the first record,
// flushed and renamed over the data file.
double TimeFloor(const std::filesystem::path& dir) {
    const auto start = Clock::now();
    const int data = ::open((dir / "Tapolog.Dat").c_str(), O_RDONLY);
    std::vector<char> bytes(static_cast<std::size_t>(Items) * RecordSize);
    if (::read(data, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short read");
    const int copy = ::open((dir / "Temp.Dat").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    const std::size_t rest = bytes.size() - RecordSize;
    if (::write(copy, bytes.data() + RecordSize, rest) != static_cast<ssize_t>(rest) ||
        ::fsync(copy) != 0)
        throw std::runtime_error("short write");
    ::close(copy);
    if (::rename((dir / "Temp.Dat").c_str(), (dir / "Tapolog.Dat").c_str()) != 0)
        throw std::runtime_error("rename");
    ::close(data);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DeleteFirstOf9999(benchmark::State& state) {
    Scratch scratch;
    const std::string bytes = InventoryBytes();
    const auto data = scratch.path / "Tapolog.Dat";
    double deleting = 0, floor = 0;
    for (auto _ : state) {
        // Both in every iteration, so that the disk's moods fall on both alike.
        WriteData(data, bytes);
        const double d = TimeDeleteItem(scratch.path);
        WriteData(data, bytes);
        const double f = TimeFloor(scratch.path);
        deleting += d;
        floor += f;
        state.SetIterationTime(d);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["delete_ms"] = deleting / n * 1000;
    state.counters["ratio"] = deleting / floor;
}
BENCHMARK(BM_DeleteFirstOf9999)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
