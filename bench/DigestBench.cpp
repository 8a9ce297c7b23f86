// Hashing a digitised copy as tapolog verify does, beside sha256sum on the same file: how
// many bytes a second each reads and hashes, in real time, the file in the page cache for both. The
// floor: at least 0.8 times sha256sum's speed.

#include "RunAndCompare.h"
#include "cli/FileHash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr std::size_t FileBytes = 256u << 20;

const std::string& CopyFile() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "tapolog-digest-bench.bin").string();
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 2654435761u >> 13);
        for (std::size_t written = 0; written < FileBytes; written += block.size()) out << block;
        return file;
    }();
    return path;
}

void Tapolog(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HashFile(CopyFile(), CopyFile()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes));
}

void Sha256sum(benchmark::State& state) {
    const std::string command = "sha256sum '" + CopyFile() + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sha256sum failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes));
}

BENCHMARK(Tapolog)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(Sha256sum)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Keeps each run's bytes a second as well as printing them.
class Figures : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.counters.count("bytes_per_second"))
                speed[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] =
                    run.counters.at("bytes_per_second");
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> speed;
};

} // namespace

int main(int argc, char** argv) {
    Figures figures;
    const int status = RunAndCompare(argc, argv, figures, [](Figures& f) {
        if (!f.speed.count("Tapolog") || !f.speed.count("Sha256sum")) return;
        const double ratio = f.speed["Tapolog"] / f.speed["Sha256sum"];
        std::printf("verify hashes at %.0f MB/s, sha256sum at %.0f MB/s: %.2f times its speed "
                    "(floor 0.80) %s\n",
                    f.speed["Tapolog"] / 1e6, f.speed["Sha256sum"] / 1e6, ratio,
                    ratio >= 0.8 ? "ok" : "BELOW THE FLOOR");
    });
    std::filesystem::remove(CopyFile());
    return status;
}
