// Ratio rows: a path of the project and its anchor measured side by side in the same run, in turns, so that both
// see the same machine state. A row is shown as the benchmark's counters and, when QEV_BENCH_ROWS names a file,
// appended to it as one line "path<TAB>project<TAB>anchor<TAB>ratio" (bench/run prints the collected table).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qev_bench {

// Appends a row to the file named by QEV_BENCH_ROWS, if any.
inline void appendRow(const std::string& path, const std::string& project, const std::string& anchor,
                      const std::string& ratio) {
    const char* file = std::getenv("QEV_BENCH_ROWS");
    if (file == nullptr || *file == '\0') return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\t%s\t%s\t%s\n", path.c_str(), project.c_str(), anchor.c_str(), ratio.c_str());
        std::fclose(out);
    }
}

inline std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Seconds of one call of `work`, repeated enough that a sample lasts about `sample` seconds.
template <class Work>
double secondsPerCall(Work& work, std::size_t calls) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < calls; ++i) work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(calls);
}

// Measures `project` and `anchor`, each working through `bytes` bytes per call, in `repetitions` alternating
// samples; the row holds the median throughput of each in MB/s and project / anchor. Register the benchmark with
// Iterations(1): the repetitions are made here.
template <class Project, class Anchor>
void throughputRow(benchmark::State& state, const std::string& path, std::size_t bytes, Project project, Anchor anchor,
                   int repetitions = 9, double sample = 0.05) {
    for (auto _ : state) {
        // Warm both up and size the samples.
        const double projectOnce = secondsPerCall(project, 1);
        const double anchorOnce = secondsPerCall(anchor, 1);
        const auto callsFor = [&](double once) {
            return static_cast<std::size_t>(std::max(1.0, sample / std::max(once, 1e-9)));
        };
        const std::size_t projectCalls = callsFor(projectOnce);
        const std::size_t anchorCalls = callsFor(anchorOnce);
        std::vector<double> projectRates;
        std::vector<double> anchorRates;
        for (int r = 0; r < repetitions; ++r) {
            projectRates.push_back(static_cast<double>(bytes) / secondsPerCall(project, projectCalls) / 1e6);
            anchorRates.push_back(static_cast<double>(bytes) / secondsPerCall(anchor, anchorCalls) / 1e6);
        }
        const auto median = [](std::vector<double>& rates) {
            std::nth_element(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2), rates.end());
            return rates[rates.size() / 2];
        };
        const double projectRate = median(projectRates);
        const double anchorRate = median(anchorRates);
        state.counters["project_MBps"] = projectRate;
        state.counters["anchor_MBps"] = anchorRate;
        state.counters["ratio"] = projectRate / anchorRate;
        appendRow(path, fixed(projectRate, 0) + " MB/s", fixed(anchorRate, 0) + " MB/s",
                  fixed(projectRate / anchorRate, 2) + "x");
    }
}

}  // namespace qev_bench
