// JSON record reading and writing of a large listing, in bytes per second, and the ratio rows against the anchors
// measured in the same run: boost::json::serialize of the equivalent tree, simdjson on-demand into the same
// records. Reported, never asserted.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "base/json/JsonRecords.h"
#include "base/json/StreamingJsonArrayParser.h"

namespace {

// An empty optional stands for a value the record does not have, which is different from zero or
// an empty string. readOnDemand compares keys with these member names spelled out as strings, so a
// renamed member has to change there as well.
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
// The members are listed by hand and the empty parentheses mean no base classes. A member added to
// the struct but not here stays invisible to Boost.Describe.
BOOST_DESCRIBE_STRUCT(Partition, (),
                      (partition, dataHandle, version, dataSize, compressedDataSize, checksum, crc, tags))

constexpr std::size_t RECORDS = 100000;

// The same listing on every run.
const std::vector<Partition>& listing() {
    // Built on the first call and then shared by every row, so all benchmarks work on the same
    // records and later calls cost only a reference.
    static const std::vector<Partition> partitions = [] {
        std::vector<Partition> all;
        all.reserve(RECORDS);
        for (std::size_t i = 0; i < RECORDS; ++i) {
            Partition p;
            p.partition = "partition-" + std::to_string(i);
            // Adding i to a twelve-digit base keeps every handle equally long: record 0 ends in
            // 100000000000 and record 99999 in 100000099999.
            p.dataHandle = "1b2c3d4e-5f60-7182-93a4-" + std::to_string(100000000000 + i);
            p.version = static_cast<std::int64_t>(i % 97);
            p.dataSize = static_cast<std::int64_t>(i * 131);
            // Odd records leave both optionals empty, so readers and writers meet filled and empty
            // fields alike. Record 3 has dataSize 393 and neither of the two; record 10 has
            // dataSize 1310, compressedDataSize 610, a checksum and tags.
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
    // The un-indented text, made once from listing(). Its size is the byte count of the ratio
    // rows, and it is the input of the reading benchmarks.
    static const std::string text = base::json::writeRecord(listing(), false);
    return text;
}

const boost::json::value& listingTree() {
    // Converted from the same records, so the tree writers have the same content to write as the
    // record writer.
    static const boost::json::value tree = base::json::toJson(listing());
    return tree;
}

// The anchor reader: simdjson on-demand into the same records, with the mapper's rules (null reads as empty,
// unknown keys are ignored).
template <class Value>
bool isNull(Value& value) {
    // Testing for null does not use up a value that is not null, so the caller can still read it
    // afterwards.
    return value.is_null();
}

template <class Value>
void readText(Value value, std::string& out) {
    // The view points into the parser's own buffer, which the next document reuses, so the text is
    // copied into a string. On null, out keeps the value it came with.
    if (!isNull(value)) out = std::string(std::string_view(value.get_string()));
}

template <class Value>
void readText(Value value, std::optional<std::string>& out) {
    // Null leaves the optional empty, while a JSON "" gives a filled optional with an empty
    // string.
    if (!isNull(value)) out = std::string(std::string_view(value.get_string()));
}

template <class Value>
void readInt(Value value, std::int64_t& out) {
    if (!isNull(value)) out = value.get_int64();
}

template <class Value>
void readInt(Value value, std::optional<std::int64_t>& out) {
    // The explicit conversion takes the number out of simdjson's result type, throwing if the
    // value is not an integer, before the optional is assigned.
    if (!isNull(value)) out = std::int64_t(value.get_int64());
}

// The parser comes from the caller so that its buffers are reused from call to call. The text has
// to be a padded_string because simdjson reads a little past the end of its input.
std::vector<Partition> readOnDemand(simdjson::ondemand::parser& parser, const simdjson::padded_string& text) {
    std::vector<Partition> partitions;
    auto document = parser.iterate(text);
    for (auto element : document.get_array()) {
        Partition p;
        for (auto field : element.get_object()) {
            // An on-demand document is read forward only, so the key is taken before the value.
            // The view is used only for the comparisons below and not kept.
            const std::string_view key = field.unescaped_key();
            auto value = field.value();
            if (key == "partition") {
                readText(value, p.partition);
            } else if (key == "dataHandle") {
                readText(value, p.dataHandle);
            } else if (key == "version") {
                readInt(value, p.version);
            } else if (key == "dataSize") {
                readInt(value, p.dataSize);
            } else if (key == "compressedDataSize") {
                readInt(value, p.compressedDataSize);
            } else if (key == "checksum") {
                readText(value, p.checksum);
            } else if (key == "crc") {
                readText(value, p.crc);
            } else if (key == "tags") {
                // Null has to be ruled out before get_array, which accepts only an array; the
                // vector then stays empty.
                if (!isNull(value)) {
                    for (auto tag : value.get_array()) p.tags.emplace_back(std::string_view(tag.get_string()));
                }
            }
        }
        partitions.push_back(std::move(p));
    }
    return partitions;
}

void RatioWriteRecords(benchmark::State& state) {
    // This call also builds the listing and its text before any sample is taken.
    const std::size_t bytes = listingText().size();
    qev_bench::throughputRow(
        state, "json: records to text", bytes,
        [] { benchmark::DoNotOptimize(base::json::writeRecord(listing(), false)); },
        [] { benchmark::DoNotOptimize(boost::json::serialize(listingTree())); });
}
// One iteration is enough, as the repeated sampling happens inside the row helper.
BENCHMARK(RatioWriteRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both sides start from the same finished tree, so this row compares the text writers alone,
// without the walk over the records.
void RatioWriteTree(benchmark::State& state) {
    const std::size_t bytes = listingText().size();
    qev_bench::throughputRow(
        state, "json: tree to text", bytes, [] { benchmark::DoNotOptimize(base::json::writeCompact(listingTree())); },
        [] { benchmark::DoNotOptimize(boost::json::serialize(listingTree())); });
}
BENCHMARK(RatioWriteTree)->Iterations(1)->Unit(benchmark::kMillisecond);

void RatioReadRecords(benchmark::State& state) {
    const std::string& text = listingText();
    // Copies the text into a padded buffer once, outside the measured calls.
    const simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    // Only the record counts are compared, 100000 from each reader. The check also lets the parser
    // grow its buffers before the first sample.
    if (readOnDemand(parser, padded).size() != listing().size() ||
        base::json::readRecord<std::vector<Partition>>(text).size() != listing().size()) {
        state.SkipWithError("the readers disagree on the listing");
        return;
    }
    qev_bench::throughputRow(
        state, "json: text to records", text.size(),
        [&] { benchmark::DoNotOptimize(base::json::readRecord<std::vector<Partition>>(text)); },
        [&] { benchmark::DoNotOptimize(readOnDemand(parser, padded)); });
}
BENCHMARK(RatioReadRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WriteListingIndented(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = base::json::writeRecord(listing(), true);
        // Counts the indented text as produced, which is longer than listingText(), so these rates
        // are relative to indented bytes.
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteListingIndented)->Unit(benchmark::kMillisecond);

void BM_WriteTreeIndented(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = base::json::writeIndented(listingTree());
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteTreeIndented)->Unit(benchmark::kMillisecond);

// Incremental: 64 KiB chunks, one record at a time.
void BM_StreamListing(benchmark::State& state) {
    const std::string& text = listingText();
    constexpr std::size_t CHUNK = 64 * 1024;
    for (auto _ : state) {
        std::size_t count = 0;
        // The callback takes one array element at a time and turns it into a record, which is
        // dropped again, so the records never pile up in a vector.
        base::json::StreamingJsonArrayParser parser([&](boost::json::value element) {
            auto partition = base::json::fromJson<Partition>(element);
            benchmark::DoNotOptimize(partition.version);
            ++count;
        });
        // substr cuts the last chunk to what is left: a text of 150000 bytes would arrive as
        // 65536, 65536 and 18928.
        for (std::size_t offset = 0; offset < text.size(); offset += CHUNK) {
            parser.write(std::string_view(text).substr(offset, CHUNK));
        }
        parser.finish();
        benchmark::DoNotOptimize(count);
    }
    // Each iteration feeds the whole text once, so the total is the iteration count times its
    // size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StreamListing)->Unit(benchmark::kMillisecond);

}  // namespace
