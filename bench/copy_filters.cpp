// Partition filters of the copy tool: enumerating a city box at deep levels, and testing ids one by one; the regex
// filter's test against the bare RE2 match it runs on, measured in the same run.
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <string>
#include <vector>

#include "BenchRatio.h"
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

namespace {
// 10000 ids: tile keys and object paths, half each.
std::vector<std::string> sampleIds() {
    std::vector<std::string> ids;
    for (int i = 0; i < 10000; ++i) {
        ids.push_back(i % 2 == 0 ? std::to_string(377894440LL + i) : "root/a/" + std::to_string(i) + ".csv");
    }
    return ids;
}
}  // namespace

// includes of each kind over the same 10000 ids.
static void BM_Includes(benchmark::State& state) {
    const std::vector<copy::FilterPtr> filters = {
        copy::BoundingBoxFilter::of(13.08835, 52.33826, 13.76116, 52.67551),
        copy::GlobFilter::of("root/**/*.csv"),
        copy::RegexFilter::of("^2014\\d+"),
        copy::ListFilter::of({"1", "2", "3"}),
    };
    const auto& filter = *filters[static_cast<std::size_t>(state.range(0))].as<copy::PartitionFilter>();
    const std::vector<std::string> ids = sampleIds();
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

// The regex filter's includes against RE2::PartialMatch of the same expression, over the same ids.
static void BM_RegexIncludesVsRe2(benchmark::State& state) {
    const std::string expression = "^2014\\d+";
    const auto filter = copy::RegexFilter::of(expression);
    const auto& partitionFilter = *filter.as<copy::PartitionFilter>();
    const RE2 bare(expression);
    const std::vector<std::string> ids = sampleIds();
    std::size_t included = 0;
    auto project = [&] {
        for (const auto& id : ids) included += partitionFilter.includes(id) ? 1 : 0;
    };
    auto anchor = [&] {
        for (const auto& id : ids) included += RE2::PartialMatch(id, bare) ? 1 : 0;
    };
    qev_bench::rateRow(state, "regex filter includes vs RE2::PartialMatch", static_cast<double>(ids.size()),
                       qev_bench::RateFormat{"Mids_per_s", 1e6, 1e6, " M ids/s"}, project, anchor);
    benchmark::DoNotOptimize(included);
}
BENCHMARK(BM_RegexIncludesVsRe2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
