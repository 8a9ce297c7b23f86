// Import, export and a sorted list of 9,999 items, each beside a sqlite3 process doing the
// same with the same CSV: .import into a table of a fresh database file, SELECT of every
// row to CSV, and SELECT ... ORDER BY the show title to CSV. Every run is a fresh process
// started in its directory, timed from the fork to its exit; the ratios are printed at the
// end (aim: each at most 0.5 x sqlite3).

#include <benchmark/benchmark.h>
#include "bench/RunAndCompare.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int ItemCount = 9999;

// The directory the runs work in, with the CSV of 9,999 items, an inventory made from it
// and a sqlite3 database of it.
class Workbench {
  public:
    Workbench()
        : directory(fs::temp_directory_path() / ("tapolog-exchange-" + std::to_string(getpid()))) {
        fs::create_directories(directory);
        std::ofstream csv(directory / "tapes.csv", std::ios::binary);
        csv << "Show Title,Episode Title,(c) Date/Year,Starring,Tape Label/#,Tape Counter,"
               "Length (min),Key Phrases,Comments\r\n";
        unsigned seed = 12345;
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000; };
        for (int i = 0; i < ItemCount; ++i)
            csv << "Show " << next() << " of the week,"
                << "Episode " << i << ",19" << 50 + i % 50 << ",\"Ames, Ann; Bell, Bo "
                << next() % 97 << "\",T-" << i % 400 << "," << next() % 10000 << "," << 30 + i % 150
                << ",heist; Paris; caper " << i % 31 << ",Taped off the air on channel " << i % 12
                << "; the ending is cut\r\n";
    }
    ~Workbench() { fs::remove_all(directory); }
    const fs::path& Directory() const { return directory; }

  private:
    fs::path directory;
};

Workbench& Bench() {
    static Workbench bench;
    return bench;
}

// Runs the program in the directory with standard output to the file; the wall time, or a
// negative one when it failed.
double RunOnce(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string where = Bench().Directory().string(), to = output.string();
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        if (chdir(where.c_str()) != 0 || out < 0 || null < 0) _exit(126);
        dup2(null, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments,
             const char* removedFirst = nullptr) {
    const fs::path dir = Bench().Directory();
    for (auto _ : state) {
        if (removedFirst != nullptr) {
            state.PauseTiming();
            fs::remove(dir / removedFirst);
            state.ResumeTiming();
        }
        const double seconds = RunOnce(arguments, dir / "out");
        if (seconds < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// The inventory and the database the export and list runs read.
void Prepare() {
    static const bool prepared = [] {
        const fs::path dir = Bench().Directory();
        fs::remove(dir / "Tapolog.Dat");
        fs::remove(dir / "tapes.db");
        return RunOnce({TAPOLOG_EXECUTABLE, "import", "--quiet", "tapes.csv"}, dir / "out") >= 0 &&
               RunOnce({"sqlite3", "tapes.db", ".mode csv", ".import tapes.csv tapes"},
                       dir / "out") >= 0;
    }();
    (void)prepared;
}

const std::string SelectAll = "SELECT * FROM tapes";
const std::string SelectSorted = "SELECT * FROM tapes ORDER BY \"Show Title\"";

void ImportTapolog(benchmark::State& state) {
    Measure(state, {TAPOLOG_EXECUTABLE, "import", "--quiet", "tapes.csv"}, "Tapolog.Dat");
    Prepare();
}
void ImportSqlite(benchmark::State& state) {
    Measure(state, {"sqlite3", "fresh.db", ".mode csv", ".import tapes.csv tapes"}, "fresh.db");
}
void ExportTapolog(benchmark::State& state) {
    Prepare();
    Measure(state, {TAPOLOG_EXECUTABLE, "export", "--quiet"});
}
void ExportSqlite(benchmark::State& state) {
    Prepare();
    Measure(state, {"sqlite3", "-csv", "-header", "tapes.db", SelectAll});
}
void ListSortedTapolog(benchmark::State& state) {
    Prepare();
    Measure(state, {TAPOLOG_EXECUTABLE, "list", "--sort", "show", "--format", "csv"});
}
void ListSortedSqlite(benchmark::State& state) {
    Prepare();
    Measure(state, {"sqlite3", "-csv", "-header", "tapes.db", SelectSorted});
}

#define EXCHANGE_BENCHMARK(name)                                                                   \
    BENCHMARK(name)                                                                                \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(20)                                                                           \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)
EXCHANGE_BENCHMARK(ImportTapolog);
EXCHANGE_BENCHMARK(ImportSqlite);
EXCHANGE_BENCHMARK(ExportTapolog);
EXCHANGE_BENCHMARK(ExportSqlite);
EXCHANGE_BENCHMARK(ListSortedTapolog);
EXCHANGE_BENCHMARK(ListSortedSqlite);

// The console report, keeping each benchmark's median for the comparison.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    ComparingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintComparison() const {
        for (const char* task : {"Import", "Export", "ListSorted"}) {
            const auto own = times.find(std::string(task) + "Tapolog");
            const auto floor = times.find(std::string(task) + "Sqlite");
            if (own != times.end() && floor != times.end() && floor->second > 0)
                std::printf("%s: %.2f x sqlite3 (aim: at most 0.5 x)\n", task,
                            own->second / floor->second);
        }
    }

  private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    ComparingReporter reporter;
    return RunAndCompare(argc, argv, reporter,
                         [](const ComparingReporter& r) { r.PrintComparison(); });
}
