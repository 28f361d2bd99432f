// JSON record reading and writing of a large listing, in bytes per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/StreamingJsonArrayParser.h"

namespace {

struct Partition {
    std::string partition;
    std::string dataHandle;
    std::int64_t version = 0;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::vector<std::string> tags;
};
BOOST_DESCRIBE_STRUCT(Partition, (),
                      (partition, dataHandle, version, dataSize, compressedDataSize, checksum, crc, tags))

constexpr std::size_t RECORDS = 100000;

const std::vector<Partition>& listing() {
    static const std::vector<Partition> partitions = [] {
        std::vector<Partition> all;
        all.reserve(RECORDS);
        for (std::size_t i = 0; i < RECORDS; ++i) {
            Partition p;
            p.partition = "partition-" + std::to_string(i);
            p.dataHandle = "1b2c3d4e-5f60-7182-93a4-" + std::to_string(100000000000 + i);
            p.version = static_cast<std::int64_t>(i % 97);
            p.dataSize = static_cast<std::int64_t>(i * 131);
            if (i % 2 == 0) {
                p.compressedDataSize = static_cast<std::int64_t>(i * 61);
                p.checksum = "3a1f0c9e8d7b6a5f4e3d2c1b0a998877";
            }
            p.crc = "0badf00d";
            if (i % 10 == 0) {
                p.tags = {"a", "b"};
            }
            all.push_back(std::move(p));
        }
        return all;
    }();
    return partitions;
}

const std::string& listingText() {
    static const std::string text = base::json::writeRecord(listing(), false);
    return text;
}

void BM_WriteListingCompact(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = base::json::writeRecord(listing(), false);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteListingCompact)->Unit(benchmark::kMillisecond);

void BM_WriteListingIndented(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = base::json::writeRecord(listing(), true);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteListingIndented)->Unit(benchmark::kMillisecond);

void BM_ReadListing(benchmark::State& state) {
    const std::string& text = listingText();
    for (auto _ : state) {
        auto partitions = base::json::readRecord<std::vector<Partition>>(text);
        benchmark::DoNotOptimize(partitions.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadListing)->Unit(benchmark::kMillisecond);

// Incremental: 64 KiB chunks, one record at a time.
void BM_StreamListing(benchmark::State& state) {
    const std::string& text = listingText();
    constexpr std::size_t CHUNK = 64 * 1024;
    for (auto _ : state) {
        std::size_t count = 0;
        base::json::StreamingJsonArrayParser parser([&](boost::json::value element) {
            auto partition = base::json::fromJson<Partition>(element);
            benchmark::DoNotOptimize(partition.version);
            ++count;
        });
        for (std::size_t offset = 0; offset < text.size(); offset += CHUNK) {
            parser.write(std::string_view(text).substr(offset, CHUNK));
        }
        parser.finish();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StreamListing)->Unit(benchmark::kMillisecond);

}  // namespace
