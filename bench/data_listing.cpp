// Partition listing decode: the framing of the "partitions" array plus the pull codec over a synthetic listing of a
// million partitions with mixed optional keys, against the anchor of parsing the same listing into a Boost.JSON tree
// and reading the same fields from it. Rows in partitions per second, with MB/s and the peak heap of each.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "platform/data/client/json/CustomJsonFraming.h"
#include "platform/data/client/service/metadata/ReferencePartitionCodec.h"

namespace {

using namespace ostrel::platform::data::client;
using namespace ostrel::platform::data::client::service::metadata;

// Turns one generated JSON text into partition fields in two ways. The text is built once and kept
// in a function-local static; body() cuts it into chunks for the streaming side, while the tree
// side parses it whole. Both lambdas sum the same two numbers and count rows, so their work is
// comparable and a lost row is noticed. Each records heap growth over its own starting point, and
// the peaks become counters after the rate row returns.
constexpr std::size_t Count = 1'000'000;

// Remainders of i choose the optional keys, so row shapes vary but repeat exactly between runs.
// Row 6 gets version 6, handle 5f0c47514, dataSize 78, a crc and a checksum, but no checkpoint or
// extra; row 0 gets every key.
const std::string& listing() {
    static const std::string text = [] {
        std::string out = R"({"partitions":[)";
        for (std::size_t i = 0; i < Count; ++i) {
            if (i) out += ',';
            out += R"({"version":)" + std::to_string(i % 97) + R"(,"partition":"tile-)" + std::to_string(i) +
                   R"(","layer":"roads","dataHandle":"5f0c)" + std::to_string(i * 7919) + "\"";
            if (i % 2 == 0) out += R"(,"dataSize":)" + std::to_string(i * 13) + R"(,"crc":"a1b2c3d4")";
            if (i % 3 == 0) out += R"(,"checksum":"9e107d9d372bb6826bd81d3542a419d6","compressedDataSize":null)";
            if (i % 5 == 0) out += R"(,"checkpoint":{"kafkaPartitionId":"3","offset":)" + std::to_string(i) + "}";
            if (i % 7 == 0) out += R"(,"extra":{"tags":["a","b"],"n":1.5})";
            out += '}';
        }
        return out + "]}";
    }();
    return text;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The listing as a transfer delivers it: 64 KiB chunks.
base::runtime::SourcePtr body() {
    const auto& text = listing();
    std::vector<base::runtime::Chunk> chunks;
    // substr clamps its count to the text that is left, so the last chunk may be shorter.
    for (std::size_t at = 0; at < text.size(); at += 64 * 1024) {
        chunks.push_back(base::runtime::toChunk(std::string_view(text).substr(at, 64 * 1024)));
    }
    return std::make_unique<base::runtime::MemorySource>(std::move(chunks));
}

void ListingDecodeVsJsonTree(benchmark::State& state) {
    const ReferencePartitionCodec codec;
    std::size_t projectPeak = 0, anchorPeak = 0;
    auto project = [&] {
        auto source = body();
        // Read after body() has run, so the memory of the source counts as baseline and not as
        // growth.
        const std::size_t before = heapInUse();
        auto framed = CustomJsonFraming::objectScanner("partitions", 16 << 20)(std::move(source));
        std::size_t n = 0;
        std::int64_t sum = 0;
        while (auto chunk = framed->next()) {
            // The reader is a view into the chunk, which must stay alive until decoding of this
            // object ends.
            PullJsonReader reader(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
            auto p = codec.decodeValue(reader, codec.nullValue());
            sum += p.version + p.dataSize.value_or(0);
            // Sampled every 50,000 rows, 20 times per pass. The min() turns a heap smaller than
            // the baseline into 0 instead of an unsigned wrap.
            if (++n % 50'000 == 0) projectPeak = std::max(projectPeak, heapInUse() - std::min(heapInUse(), before));
        }
        if (n != Count) state.SkipWithError("short listing");
        benchmark::DoNotOptimize(sum);
    };
    auto anchor = [&] {
        const std::size_t before = heapInUse();
        auto tree = boost::json::parse(listing());
        // Taken while the whole tree is alive, before any field is read.
        anchorPeak = std::max(anchorPeak, heapInUse() - std::min(heapInUse(), before));
        std::size_t n = 0;
        std::int64_t sum = 0;
        for (const auto& e : tree.at("partitions").as_array()) {
            const auto& o = e.as_object();
            sum += o.at("version").as_int64();
            if (const auto* d = o.if_contains("dataSize")) sum += d->as_int64();
            benchmark::DoNotOptimize(o.at("partition").as_string().size());
            ++n;
        }
        if (n != Count) state.SkipWithError("short listing");
        benchmark::DoNotOptimize(sum);
    };
    // Builds the static text up front, so that neither lambda pays for it in its first sample.
    listing();
    auto rates = qev_bench::rateRow(state, "partition listing decode (1M, framing + codec) vs JSON tree",
                                    static_cast<double>(Count), qev_bench::RateFormat{"kpartps", 1e3, 1e3, " kpart/s"},
                                    project, anchor, 3, 0.0);
    // A listing of 200 MB would give 0.0002 MB per partition, so 500,000 partitions per second
    // would show as 100 MB/s.
    const double mbPerPartition = static_cast<double>(listing().size()) / Count / 1e6;
    state.counters["project_MBps"] = rates.projectMedian * mbPerPartition;
    state.counters["anchor_MBps"] = rates.anchorMedian * mbPerPartition;
    state.counters["project_heap_peak_KiB"] = static_cast<double>(projectPeak >> 10);
    state.counters["anchor_heap_peak_KiB"] = static_cast<double>(anchorPeak >> 10);
    state.counters["listing_MiB"] = static_cast<double>(listing().size() >> 20);
}

}  // namespace

BENCHMARK(ListingDecodeVsJsonTree)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
