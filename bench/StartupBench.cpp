// Start-up to the title page and the peak memory of a run, beside the floor: a bare
// ncursesw program that draws one screen, started the same way in the same run. Each
// start is a fresh process in a pseudo-terminal (80 x 25, xterm-256color); the time runs
// from the fork to the screen's last row arriving, the memory is the program's peak
// resident size by then (VmHWM: the process after its exec, not the forked copy of this
// one). The ratio and the difference are printed at the end.

#include <benchmark/benchmark.h>
#include "bench/RunAndCompare.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Both programs end their screen with this text on the last row.
constexpr std::string_view LastRow = "Press any key...";

struct Start {
    double seconds = 0;
    long peakKiB = 0;
    bool reached = false;
};

// The peak resident size of the running process, in KiB.
long PeakKiB(pid_t process) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(process) + "/status").c_str(), "r");
    if (!status) return 0;
    long peak = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    std::fclose(status);
    return peak;
}

// Starts the program in a pseudo-terminal in the directory, waits for its screen, takes
// its peak memory, then ends it with SIGTERM.
Start StartOnce(const char* program, const std::filesystem::path& directory) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const std::string where = directory.string();
    const auto started = Clock::now();
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return {};
    if (child == 0) {
        if (chdir(where.c_str()) != 0) _exit(126);
        char* const argv[] = {const_cast<char*>(program), nullptr};
        char* const envp[] = {const_cast<char*>("TERM=xterm-256color"),
                              const_cast<char*>("LANG=C.UTF-8"),
                              const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
        execve(program, argv, envp);
        _exit(127);
    }
    Start start;
    std::string output;
    char buffer[16384];
    const auto deadline = started + std::chrono::seconds(10);
    while (Clock::now() < deadline && output.find(LastRow) == std::string::npos) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    start.reached = output.find(LastRow) != std::string::npos;
    start.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    start.peakKiB = PeakKiB(child);
    kill(child, SIGTERM);
    // The program restores the terminal on its way out: keep reading so it never blocks.
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, 10) > 0 && read(master, buffer, sizeof buffer) <= 0) {
            waitpid(child, &status, 0);
            break;
        }
    }
    close(master);
    return start;
}

void Measure(benchmark::State& state, const char* program) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("tapolog-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    long peak = 0;
    for (auto _ : state) {
        const Start start = StartOnce(program, directory);
        if (!start.reached) {
            state.SkipWithError("the screen did not come");
            break;
        }
        state.SetIterationTime(start.seconds);
        peak = std::max(peak, start.peakKiB);
        // A run left killed keeps its empty data file: the next one starts the same way.
        std::filesystem::remove(directory / "Tapolog.Dat");
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
    std::filesystem::remove_all(directory);
}

void StartBareCurses(benchmark::State& state) {
    Measure(state, TAPOLOG_BARE_CURSES);
}

void StartTapologToTitlePage(benchmark::State& state) {
    Measure(state, TAPOLOG_EXECUTABLE);
}

// Starts are noisy on a busy machine: the medians of a few repetitions stand for them.
BENCHMARK(StartBareCurses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(StartTapologToTitlePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The console report, keeping each benchmark's time and peak memory for the comparison.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    ComparingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) continue;
            const std::string& name = run.run_name.function_name;
            times[name] = run.GetAdjustedRealTime();
            if (const auto peak = run.counters.find("peak_KiB"); peak != run.counters.end())
                peaks[name] = peak->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintComparison() const {
        // A benchmark's figure, 0 when it did not run.
        const auto of = [](const std::map<std::string, double>& figures, const char* name) {
            const auto found = figures.find(name);
            return found == figures.end() ? 0.0 : found->second;
        };
        const double own = of(times, "StartTapologToTitlePage"),
                     floor = of(times, "StartBareCurses");
        if (own > 0 && floor > 0)
            std::printf("start-up: %.2f x the bare program (aim: at most 1.5 x)\n", own / floor);
        const double ownPeak = of(peaks, "StartTapologToTitlePage"),
                     floorPeak = of(peaks, "StartBareCurses");
        if (ownPeak > 0 && floorPeak > 0)
            std::printf("peak memory: %.0f KiB, %+.0f KiB beside the bare program's %.0f KiB "
                        "(aim: at most 2048 KiB more)\n",
                        ownPeak, ownPeak - floorPeak, floorPeak);
    }

  private:
    std::map<std::string, double> times, peaks;
};

} // namespace

int main(int argc, char** argv) {
    ComparingReporter reporter;
    return RunAndCompare(argc, argv, reporter,
                         [](const ComparingReporter& r) { r.PrintComparison(); });
}
