#pragma once
// What the benchmarks that start programs share: a run of a program started afresh in a
// directory, timed from the fork to its exit, with its peak memory as the kernel counted
// it; and the console report that keeps each benchmark's median for the comparison with
// its floor printed afterwards.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildRun {
    double seconds = -1; // negative: the run failed
    double megabytes = 0;
};

// Runs the program with standard output to the file (standard input and error /dev/null).
inline ChildRun RunChild(const std::vector<std::string>& arguments, const std::string& directory,
                         const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        if (chdir(directory.c_str()) != 0 || out < 0 || null < 0) _exit(126);
        dup2(null, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ChildRun run;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // counted in kilobytes
    return run;
}

// A benchmark of runs of a program, each timed by RunChild: twenty runs a repetition, five
// repetitions, their median the figure.
#define PROGRAM_BENCHMARK(name)                                                                    \
    BENCHMARK(name)                                                                                \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(20)                                                                           \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

  protected:
    // The own benchmark's median over the floor's, or a negative number when either is
    // missing.
    double Ratio(const std::string& own, const std::string& floor) const {
        const auto o = times.find(own), f = times.find(floor);
        return o == times.end() || f == times.end() || f->second <= 0 ? -1 : o->second / f->second;
    }

  private:
    std::map<std::string, double> times;
};
