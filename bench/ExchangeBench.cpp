// Import, export and a sorted list of 9,999 items, each beside a sqlite3 process doing the
// same with the same CSV: .import into a table of a fresh database file, SELECT of every
// row to CSV, and SELECT ... ORDER BY the show title to CSV. Every run is a fresh process
// started in its directory, timed from the fork to its exit; the ratios are printed at the
// end (aim: each at most 0.5 x sqlite3). Import of the same items from the other formats
// other programs write (Tellico's .tc, GCstar's .gcs, JSON Lines) is timed beside our CSV
// import (aim: each at most 2 x).

#include <benchmark/benchmark.h>
#include "bench/ChildRun.h"
#include "bench/RunAndCompare.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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
        std::ofstream jsonl(directory / "tapes.jsonl", std::ios::binary);
        std::ofstream gcs(directory / "tapes.gcs", std::ios::binary);
        gcs << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\" items=\""
            << ItemCount << "\" version=\"1.7.3\">\n <information>\n  <maxId>" << ItemCount
            << "</maxId>\n </information>\n";
        unsigned seed = 12345;
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000; };
        for (int i = 0; i < ItemCount; ++i) {
            const std::string show = "Show " + std::to_string(next()) + " of the week";
            const std::string episode = "Episode " + std::to_string(i);
            const std::string year = "19" + std::to_string(50 + i % 50);
            const std::string bo = "Bo " + std::to_string(next() % 97);
            const std::string label = "T-" + std::to_string(i % 400);
            const std::string counter = std::to_string(next() % 10000);
            const std::string length = std::to_string(30 + i % 150);
            const std::string caper = "caper " + std::to_string(i % 31);
            const std::string comments =
                "Taped off the air on channel " + std::to_string(i % 12) + "; the ending is cut";
            csv << show << "," << episode << "," << year << ",\"Ames, Ann; Bell, " << bo << "\","
                << label << "," << counter << "," << length << ",heist; Paris; " << caper << ","
                << comments << "\r\n";
            jsonl << "{\"Show Title\": \"" << show << "\", \"Episode Title\": \"" << episode
                  << "\", \"(c) Date/Year\": " << year << ", \"Starring\": [\"Ames, Ann\", \"Bell, "
                  << bo << "\"], \"Tape Label/#\": \"" << label
                  << "\", \"Tape Counter\": " << counter << ", \"Length (min)\": " << length
                  << ", \"Key Phrases\": [\"heist\", \"Paris\", \"" << caper
                  << "\"], \"Comments\": \"" << comments << "\"}\n";
            gcs << " <item\n  id=\"" << i + 1 << "\"\n  title=\"" << episode << "\"\n  serie=\""
                << show << "\"\n  date=\"01/01/" << year << "\"\n  time=\"" << length
                << " min\"\n  place=\"" << label << "\"\n  format=\"VHS\"\n  borrower=\"none\"\n"
                << "  seen=\"0\"\n >\n  <comment>" << comments << "</comment>\n  <actors>\n"
                << "   <line>\n    <col>Ames, Ann</col>\n    <col>Ann</col>\n   </line>\n"
                << "   <line>\n    <col>Bell, " << bo << "</col>\n    <col></col>\n   </line>\n"
                << "  </actors>\n  <genre>\n   <line>\n    <col>heist</col>\n   </line>\n  "
                   "</genre>\n"
                << "  <tags>\n   <line>\n    <col>Paris</col>\n   </line>\n   <line>\n    <col>"
                << caper << "</col>\n   </line>\n  </tags>\n </item>\n";
        }
        gcs << "</collection>\n";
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
    return RunChild(arguments, Bench().Directory().string(), output.string()).seconds;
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
               RunOnce({TAPOLOG_EXECUTABLE, "export", "--quiet", "tapes.tc"}, dir / "out") >= 0 &&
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

// The same items from another program's file, into no inventory.
void ImportFrom(benchmark::State& state, const char* file) {
    Prepare();
    Measure(state, {TAPOLOG_EXECUTABLE, "import", "--quiet", file}, "Tapolog.Dat");
}
void ImportTellicoTapolog(benchmark::State& state) {
    ImportFrom(state, "tapes.tc");
}
void ImportGcstarTapolog(benchmark::State& state) {
    ImportFrom(state, "tapes.gcs");
}
void ImportJsonLinesTapolog(benchmark::State& state) {
    ImportFrom(state, "tapes.jsonl");
}

PROGRAM_BENCHMARK(ImportTapolog);
PROGRAM_BENCHMARK(ImportSqlite);
PROGRAM_BENCHMARK(ExportTapolog);
PROGRAM_BENCHMARK(ExportSqlite);
PROGRAM_BENCHMARK(ListSortedTapolog);
PROGRAM_BENCHMARK(ListSortedSqlite);
PROGRAM_BENCHMARK(ImportTellicoTapolog);
PROGRAM_BENCHMARK(ImportGcstarTapolog);
PROGRAM_BENCHMARK(ImportJsonLinesTapolog);

// The console report, then each task's ratio to sqlite3.
class ComparingReporter : public MedianReporter {
  public:
    void PrintComparison() const {
        for (const char* task : {"Import", "Export", "ListSorted"}) {
            const double ratio = Ratio(std::string(task) + "Tapolog", std::string(task) + "Sqlite");
            if (ratio >= 0) std::printf("%s: %.2f x sqlite3 (aim: at most 0.5 x)\n", task, ratio);
        }
        for (const char* format : {"Tellico", "Gcstar", "JsonLines"}) {
            const double ratio = Ratio(std::string("Import") + format + "Tapolog", "ImportTapolog");
            if (ratio >= 0)
                std::printf("Import from %s: %.2f x the CSV import (aim: at most 2 x)\n", format,
                            ratio);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    ComparingReporter reporter;
    return RunAndCompare(argc, argv, reporter,
                         [](const ComparingReporter& r) { r.PrintComparison(); });
}
