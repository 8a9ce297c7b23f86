#pragma once
// The main of a benchmark that keeps its figures in a reporter of its own: runs the
// benchmarks asked for, then lets the caller print how the figures compare with their floors.

#include <benchmark/benchmark.h>

template <typename Reporter, typename Compare>
int RunAndCompare(int argc, char** argv, Reporter& reporter, Compare compare) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    compare(reporter);
    benchmark::Shutdown();
    return 0;
}
