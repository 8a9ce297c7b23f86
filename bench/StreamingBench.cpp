// The shell's lists over an inventory far past the program's own 9,999 items: the peak
// memory (getrusage of the child) of each command that goes over every record, at
// 1,000,000 records, beside the floor of 32 MB; and list --find at 100,000 records beside
// a sqlite3 process doing SELECT ... WHERE ... LIKE on the same items (aim: no slower).

#include <benchmark/benchmark.h>
#include "bench/ChildRun.h"
#include "bench/RunAndCompare.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int ManyItems = 1'000'000;
constexpr int SearchItems = 100'000;
constexpr double FloorMegabytes = 32;

// The record's fields (offset order) and their widths.
constexpr int Widths[] = {50, 50, 14, 60, 10, 5, 3, 74, 74};

// The values of item i: titles that repeat now and then, a few hundred actors, tapes of
// about six items, a few dozen key words, one of them "noir" in about one item in twelve.
std::vector<std::string> ItemValues(int i, unsigned& seed) {
    const auto next = [&](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    static const char* const Words[] = {"heist",  "Paris", "caper", "silent",  "western", "space",
                                        "comedy", "noir",  "storm", "harbour", "train",   "night"};
    static const char* const Names[] = {"Ames", "Bell", "Cole",  "Dunn",  "Ellis", "Ford",
                                        "Gray", "Hale", "Irwin", "Jones", "Kent",  "Lowe"};
    const std::string phrases = std::string(Words[next(12)]) + "; " + Words[next(12)] + "; " +
                                Words[next(12)] + " " + std::to_string(next(40));
    return {"Show " + std::to_string(next(ManyItems / 3)) + " of the week",
            "Episode " + std::to_string(next(500)),
            "19" + std::to_string(50 + next(50)),
            std::string(Names[next(12)]) + ", Ann; " + Names[next(12)] + ", Bo " +
                std::to_string(next(97)),
            "T-" + std::to_string(i / 6),
            std::to_string(next(10000)),
            std::to_string(30 + next(150)),
            phrases,
            "Taped off the air on channel " + std::to_string(next(12))};
}

// A directory with an inventory of that many items; with sqlite, the same items as CSV and
// a sqlite3 database made from it.
class Workbench {
  public:
    Workbench(int items, bool sqlite)
        : directory(fs::temp_directory_path() / ("tapolog-streaming-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(items))) {
        fs::create_directories(directory);
        std::ofstream data(directory / "Tapolog.Dat", std::ios::binary);
        std::ofstream csv;
        if (sqlite) {
            csv.open(directory / "tapes.csv", std::ios::binary);
            csv << "show,episode,date,starring,label,counter,length,phrases,comments\n";
        }
        unsigned seed = 4242;
        std::string record;
        for (int i = 0; i < items; ++i) {
            const std::vector<std::string> values = ItemValues(i, seed);
            record.clear();
            for (std::size_t f = 0; f < values.size(); ++f) {
                std::string value = values[f].substr(0, static_cast<std::size_t>(Widths[f]));
                value.resize(static_cast<std::size_t>(Widths[f]), ' ');
                record += value;
                if (sqlite) csv << (f ? "," : "") << '"' << values[f] << '"';
            }
            data << record;
            if (sqlite) csv << '\n';
        }
        data.close();
        if (sqlite) {
            csv.close();
            Run({"sqlite3", "tapes.db", ".mode csv", ".import tapes.csv tapes"});
        }
    }
    ~Workbench() { fs::remove_all(directory); }

    // Runs the program in the directory, standard output to /dev/null.
    ChildRun Run(const std::vector<std::string>& arguments) const {
        return RunChild(arguments, directory.string(), "/dev/null");
    }

  private:
    fs::path directory;
};

const Workbench& Many() {
    static const Workbench bench(ManyItems, false);
    return bench;
}

const Workbench& Searched() {
    static const Workbench bench(SearchItems, true);
    return bench;
}

std::map<std::string, double> PeakMegabytes;

// One run of a command over the million items; its peak memory is the figure.
void PeakMemory(benchmark::State& state, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TAPOLOG_EXECUTABLE);
    ChildRun outcome;
    for (auto _ : state) {
        outcome = Many().Run(arguments);
        if (outcome.seconds < 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["peak_MB"] = outcome.megabytes;
    std::string name;
    for (std::size_t i = 1; i < arguments.size(); ++i) name += (i > 1 ? " " : "") + arguments[i];
    PeakMegabytes[name] = outcome.megabytes;
}

void Timed(benchmark::State& state, const Workbench& bench,
           const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const ChildRun outcome = bench.Run(arguments);
        if (outcome.seconds < 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
}

void FindTapolog(benchmark::State& state) {
    Timed(state, Searched(),
          {TAPOLOG_EXECUTABLE, "list", "--find", "phrases=noir", "--format", "csv"});
}
void FindSqlite(benchmark::State& state) {
    Timed(state, Searched(),
          {"sqlite3", "-csv", "-header", "tapes.db",
           "SELECT * FROM tapes WHERE phrases LIKE '%noir%'"});
}

#define PEAK_MEMORY(name, ...)                                                                     \
    BENCHMARK_CAPTURE(PeakMemory, name, std::vector<std::string>{__VA_ARGS__})                     \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)
PEAK_MEMORY(export_csv, "export", "--quiet", "-");
PEAK_MEMORY(export_csv_file, "export", "--quiet", "out.csv");
PEAK_MEMORY(export_json, "export", "--quiet", "--format", "json", "-");
PEAK_MEMORY(export_html, "export", "--quiet", "out.html");
PEAK_MEMORY(export_dat, "export", "--quiet", "--format", "dat", "-");
PEAK_MEMORY(list_text, "list");
PEAK_MEMORY(list_csv, "list", "--format", "csv");
PEAK_MEMORY(list_json, "list", "--format", "json");
PEAK_MEMORY(list_table, "list", "--format", "table");
PEAK_MEMORY(list_tsv, "list", "--format", "tsv");
PEAK_MEMORY(list_sort_starring, "list", "--sort", "starring", "--format", "csv");
PEAK_MEMORY(list_find, "list", "--find", "phrases=noir", "--format", "csv");
PEAK_MEMORY(list_find_sort, "list", "--find", "phrases=noir", "-i", "--sort", "label");
PEAK_MEMORY(list_sort_natural, "list", "--sort", "starring", "--order", "natural", "--format",
            "csv");
PEAK_MEMORY(tapes, "tapes");
PEAK_MEMORY(tapes_room, "tapes", "--room", "10");
PEAK_MEMORY(stats, "stats");
PEAK_MEMORY(duplicates, "duplicates");

PROGRAM_BENCHMARK(FindTapolog);
PROGRAM_BENCHMARK(FindSqlite);

// The console report, then each command's peak memory and the search's ratio to sqlite3.
class ComparingReporter : public MedianReporter {
  public:
    void PrintComparison() const {
        for (const auto& [command, megabytes] : PeakMegabytes)
            std::printf("tapolog %s at %d records: %.1f MB peak (floor: at most %.0f MB)%s\n",
                        command.c_str(), ManyItems, megabytes, FloorMegabytes,
                        megabytes > FloorMegabytes ? "  OVER" : "");
        const double ratio = Ratio("FindTapolog", "FindSqlite");
        if (ratio >= 0)
            std::printf("list --find at %d records: %.2f x sqlite3 (aim: at most 1 x)\n",
                        SearchItems, ratio);
    }
};

} // namespace

int main(int argc, char** argv) {
    ComparingReporter reporter;
    return RunAndCompare(argc, argv, reporter,
                         [](const ComparingReporter& r) { r.PrintComparison(); });
}
