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

// How a rate row shows its rates (per second): counters "project_<counter>" and "anchor_<counter>" hold
// rate / counterScale; the row's text holds rate / textScale followed by `unit`.
struct RateFormat {
    std::string counter;
    double counterScale;
    double textScale;
    std::string unit;
};

// The rates of each sample, in the order measured, and their medians.
struct RateSamples {
    std::vector<double> project;
    std::vector<double> anchor;
    double projectMedian = 0;
    double anchorMedian = 0;
};

// Measures `project` and `anchor`, each doing `perCall` units of work per call, in `repetitions` alternating
// samples of about `sample` seconds (0: one call per sample); the row holds the median rate of each and
// project / anchor. Register the benchmark with Iterations(1): the repetitions are made here.
template <class Project, class Anchor>
RateSamples rateRow(benchmark::State& state, const std::string& path, double perCall, const RateFormat& format,
                    Project project, Anchor anchor, int repetitions = 9, double sample = 0.05) {
    RateSamples out;
    for (auto _ : state) {
        // Warm both up and size the samples.
        const double projectOnce = secondsPerCall(project, 1);
        const double anchorOnce = secondsPerCall(anchor, 1);
        const auto callsFor = [&](double once) {
            return static_cast<std::size_t>(std::max(1.0, sample / std::max(once, 1e-9)));
        };
        const std::size_t projectCalls = callsFor(projectOnce);
        const std::size_t anchorCalls = callsFor(anchorOnce);
        out = RateSamples();
        for (int r = 0; r < repetitions; ++r) {
            out.project.push_back(perCall / secondsPerCall(project, projectCalls));
            out.anchor.push_back(perCall / secondsPerCall(anchor, anchorCalls));
        }
        const auto median = [](std::vector<double> rates) {
            std::nth_element(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2), rates.end());
            return rates[rates.size() / 2];
        };
        out.projectMedian = median(out.project);
        out.anchorMedian = median(out.anchor);
        const double ratio = out.projectMedian / out.anchorMedian;
        state.counters["project_" + format.counter] = out.projectMedian / format.counterScale;
        state.counters["anchor_" + format.counter] = out.anchorMedian / format.counterScale;
        state.counters["ratio"] = ratio;
        appendRow(path, fixed(out.projectMedian / format.textScale, 0) + format.unit,
                  fixed(out.anchorMedian / format.textScale, 0) + format.unit, fixed(ratio, 2) + "x");
    }
    return out;
}

// A rate row in MB/s: `project` and `anchor` each work through `bytes` bytes per call.
template <class Project, class Anchor>
void throughputRow(benchmark::State& state, const std::string& path, std::size_t bytes, Project project, Anchor anchor,
                   int repetitions = 9, double sample = 0.05) {
    rateRow(state, path, static_cast<double>(bytes), RateFormat{"MBps", 1e6, 1e6, " MB/s"}, project, anchor,
            repetitions, sample);
}

}  // namespace qev_bench
