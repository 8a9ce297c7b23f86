// Building the sorted list and the match list of a full inventory (9,999 items), each
// beside its floor: the same file read in one read, the same keys sorted with std::sort,
// the same fields scanned with memmem. The ratios are printed at the end.

#include "app/Tapolog.h"
#include "browse/BuildList.h"
#include "browse/ListView.h"
#include "catalogue/MatchList.h"
#include "catalogue/SortedList.h"
#include "platform/test/TestMachine.h"

#include "bench/RunAndCompare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Items = 9999;
// Spelt as in the words table of MakeInventory: the floor's memmem compares bytes, so another case
// would find nothing there.
constexpr const char* Phrase = "space";

// A full inventory with realistic repetition: a few hundred actors, a few dozen words.
std::string MakeInventory() {
    // 16 first and 20 last names give 320 actors. The phrase sought is one of 14 words and four
    // are drawn per item, so about 1 - (13/14)^4, or 26%, of the items draw it at least once.
    const char* first[] = {"Anna", "Ben",  "Carla", "David", "Eve", "Frank", "Grace", "Hugo",
                           "Ines", "Jack", "Kim",   "Leo",   "Mia", "Nils",  "Olga",  "Paul"};
    const char* last[] = {"Archer", "Brook", "Cole",  "Dunn", "Ellis", "Ford", "Gray",
                          "Hale",   "Irwin", "Jones", "Kent", "Lowe",  "Moss", "North",
                          "Owens",  "Price", "Quinn", "Reed", "Stone", "Tate"};
    const char* words[] = {"comedy",  "drama",  "space", "western", "music", "news", "travel",
                           "history", "nature", "sport", "cartoon", "crime", "war",  "family"};
    // The fixed seed gives a build the same inventory on every run, so its timings can be
    // compared.
    std::mt19937 random(9999);
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(Items) * RecordSize);
    InventoryRecord record;
    for (int r = 1; r <= Items; ++r) {
        // The record is reused, so it is blanked first; fields not stored below stay all spaces.
        record.fill(' ');
        StoreField(record, Field::ShowTitle,
                   std::string("Show ") + std::to_string(random() % 3000));
        std::string starring = std::string(pick(first)) + " " + pick(last);
        if (random() % 2) starring += std::string(", ") + pick(first) + " " + pick(last);
        StoreField(record, Field::Starring, starring);
        std::string phrases;
        for (int w = 0; w < 4; ++w) phrases += std::string(pick(words)) + " ";
        StoreField(record, Field::KeyPhrases, phrases);
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

// One scratch inventory on disk with the program started on it. The machine is declared before
// tapolog because Tapolog is built on a reference to it and must be destroyed first.
struct Inventory {
    std::filesystem::path dir;
    TestMachine machine;
    std::unique_ptr<Tapolog> tapolog;

    Inventory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tapolog-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real directory name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        const std::string bytes = MakeInventory();
        std::FILE* out = std::fopen((dir / "Tapolog.Dat").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        tapolog = std::make_unique<Tapolog>(machine, dir, std::vector<std::filesystem::path>{});
        // The data file has to be complete by now, since StartUp opens the inventory.
        StartUp(*tapolog);
    }
    ~Inventory() {
        // Tapolog goes first, so that it no longer uses the directory when the files are removed.
        tapolog.reset();
        std::filesystem::remove_all(dir);
    }

    // The whole file in one read.
    std::vector<std::uint8_t> ReadAll() const {
        const std::size_t size = static_cast<std::size_t>(Items) * RecordSize;
        std::vector<std::uint8_t> bytes(size);
        const int fd = ::open((dir / "Tapolog.Dat").c_str(), O_RDONLY);
        // A short read aborts the program; otherwise a floor would be timed on less than the full
        // file.
        if (fd < 0 || ::read(fd, bytes.data(), size) != static_cast<ssize_t>(size)) std::abort();
        ::close(fd);
        return bytes;
    }
};

Inventory& TheInventory() {
    // Built on the first call, which each benchmark makes before its timed loop, so the set-up is
    // not measured. All of them share this Tapolog, so each sets up t.list anew.
    static Inventory inventory;
    return inventory;
}

void SortedListByStarring(benchmark::State& state) {
    Tapolog& t = *TheInventory().tapolog;
    for (auto _ : state) {
        t.list.CreateList(t.ItemCount());
        // Every item belongs in a sorted list, so the count starts full; MatchListByKeyPhrase
        // starts at 0 instead.
        t.list.ListCount = t.ItemCount();
        BuildSortedList(t, Field::Starring);
        benchmark::DoNotOptimize(t.list.ItemList.data());
    }
}

void SortedListFloor(benchmark::State& state) {
    const Inventory& inventory = TheInventory();
    const FieldLayout layout = LayoutOf(Field::Starring);
    const std::size_t width = static_cast<std::size_t>(layout.width);
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = inventory.ReadAll();
        // The keys are packed side by side so that the sort touches only width bytes per item. Key
        // r is copied from byte r * RecordSize + offset of the file.
        std::vector<std::uint8_t> keys(static_cast<std::size_t>(Items) * width);
        for (std::size_t r = 0; r < Items; ++r)
            std::memcpy(keys.data() + r * width,
                        bytes.data() + r * RecordSize + static_cast<std::size_t>(layout.offset),
                        width);
        std::vector<std::int32_t> order(Items);
        std::iota(order.begin(), order.end(), 0);
        // Sorts indexes from 0 rather than the keys themselves. Equal keys may land in any order,
        // which does not matter for a timing.
        std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return std::memcmp(keys.data() + static_cast<std::size_t>(a) * width,
                               keys.data() + static_cast<std::size_t>(b) * width, width) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}

void MatchListByKeyPhrase(benchmark::State& state) {
    Tapolog& t = *TheInventory().tapolog;
    for (auto _ : state) {
        t.list.CreateList(t.ItemCount());
        t.list.ListCount = 0;
        BuildMatchList(t, Field::KeyPhrases, Phrase);
        benchmark::DoNotOptimize(t.list.ItemList.data());
    }
    // Set by the floor too, so the report shows both match counts.
    state.counters["matches"] = t.list.ListCount;
}

void MatchListFloor(benchmark::State& state) {
    const Inventory& inventory = TheInventory();
    const FieldLayout layout = LayoutOf(Field::KeyPhrases);
    const std::size_t phraseLength = std::strlen(Phrase);
    int found = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = inventory.ReadAll();
        std::vector<std::int32_t> matches;
        matches.reserve(Items);
        for (int r = 0; r < Items; ++r) {
            const std::uint8_t* field = bytes.data() + static_cast<std::size_t>(r) * RecordSize +
                                        static_cast<std::size_t>(layout.offset);
            // The search is limited to the field's width, so text in a neighbouring field cannot
            // match. Item numbers start at 1, so the record at byte 0 is stored as 1.
            if (memmem(field, static_cast<std::size_t>(layout.width), Phrase, phraseLength))
                matches.push_back(r + 1);
        }
        found = static_cast<int>(matches.size());
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = found;
}

// One step of the list view: a key read, the next item read from the file and shown.
void ListViewStep(benchmark::State& state) {
    Inventory& inventory = TheInventory();
    Tapolog& t = *inventory.tapolog;
    t.list.CreateList(t.ItemCount());
    t.list.ListCount = t.ItemCount();
    // The list is built once, outside the timed loop, so only the stepping is measured.
    BuildSortedList(t, Field::Starring);
    t.list.ListTitle = "All items, sorted by Starring";
    constexpr int Steps = 1000;
    for (auto _ : state) {
        // Queuing the 1,000 key presses is kept out of the timing.
        state.PauseTiming();
        for (int i = 0; i < Steps; ++i) inventory.machine.Char(' ');
        state.ResumeTiming();
        try {
            // Enters screens as RunScreens does. ScriptEnded is caught as the normal end of a
            // pass.
            for (Screen next{RedrawListView}; next.enter;) next = next.enter(t);
        } catch (const ScriptEnded&) {
        }
    }
    // The time reported covers 1,000 steps, so 5,000 microseconds would mean 5 per step; this adds
    // the rate of single steps.
    state.SetItemsProcessed(state.iterations() * Steps);
}

// The function names are the keys main passes to PrintRatio. A benchmark and its floor need the
// same unit, because the times kept are already scaled to it.
BENCHMARK(SortedListFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortedListByStarring)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchListFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchListByKeyPhrase)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListViewStep)->Unit(benchmark::kMicrosecond);

// The console report, keeping each benchmark's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark, otherwise its one run.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            // Medians are kept apart from single runs because each repetition overwrites its entry
            // in times.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* label, const std::string& own, const std::string& floor,
                    double aim) const {
        const double o = Time(own), f = Time(floor);
        // Time gives 0 for a benchmark that did not run, for instance one filtered out, and then
        // no ratio is printed.
        if (o <= 0 || f <= 0) return;
        // With 900 microseconds against a floor of 400 this prints 2.25. The aim is only shown,
        // not enforced.
        std::printf("%s: %.2f x its floor (aim: at most %.0f x)\n", label, o / f, aim);
    }

  private:
    double Time(const std::string& name) const {
        if (const auto m = medians.find(name); m != medians.end()) return m->second;
        if (const auto t = times.find(name); t != times.end()) return t->second;
        return 0;
    }
    std::map<std::string, double> times, medians;
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunAndCompare(argc, argv, reporter, [](const RatioReporter& r) {
        // A name that differs from its registered function finds no time, and its ratio line is
        // left out.
        r.PrintRatio("sorted list of 9,999 items by Starring", "SortedListByStarring",
                     "SortedListFloor", 3);
        r.PrintRatio("match list of 9,999 items by Key Phrase", "MatchListByKeyPhrase",
                     "MatchListFloor", 2);
    });
}
