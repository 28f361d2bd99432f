// Partition filters of the copy tool: enumerating a city box at deep levels, and testing ids one by one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/Filter.h"

namespace copy = ostrel::platform::data::local::dataservice::tools::copy;

// A city box at levels 12..16, enumerated once per filter (a fresh filter per pass).
static void BM_BoundingBoxEnumeration(benchmark::State& state) {
    std::size_t ids = 0;
    for (auto _ : state) {
        copy::BoundingBoxFilter box(13.08835, 52.33826, 13.76116, 52.67551, copy::TilingScheme::OstrelTile,
                                    {12, 13, 14, 15, 16});
        ids = box.partitions().size();
        benchmark::DoNotOptimize(ids);
    }
    state.counters["ids"] = static_cast<double>(ids);
}
BENCHMARK(BM_BoundingBoxEnumeration)->Unit(benchmark::kMillisecond);

// includes of each kind over the same 10000 ids.
static void BM_Includes(benchmark::State& state) {
    const std::vector<copy::FilterPtr> filters = {
        copy::BoundingBoxFilter::of(13.08835, 52.33826, 13.76116, 52.67551),
        copy::GlobFilter::of("root/**/*.csv"),
        copy::RegexFilter::of("^2014\\d+"),
        copy::ListFilter::of({"1", "2", "3"}),
    };
    const auto& filter = *filters[static_cast<std::size_t>(state.range(0))].as<copy::PartitionFilter>();
    std::vector<std::string> ids;
    for (int i = 0; i < 10000; ++i) {
        ids.push_back(i % 2 == 0 ? std::to_string(377894440LL + i) : "root/a/" + std::to_string(i) + ".csv");
    }
    for (auto _ : state) {
        std::size_t included = 0;
        for (const auto& id : ids) {
            included += filter.includes(id) ? 1 : 0;
        }
        benchmark::DoNotOptimize(included);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
    state.SetLabel(std::string(filter.kindName()));
}
BENCHMARK(BM_Includes)->DenseRange(0, 3);
