/*
 * Exercises pull-based byte streams: each stage owns the one upstream of it and does work only
 * when its next() is called, until that returns no chunk. The tests build a chain from the
 * innermost source outwards, drain it and compare bytes, chunk sizes or totals. Where a buried
 * stage must be inspected, a raw pointer is taken before ownership moves into the chain. The last
 * two tests put a thread on the pushing side of a hand-off and join it before reading its final
 * results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "base/checksum/Crc32c.h"
#include "base/runtime/HandOff.h"
#include "base/runtime/Source.h"
#include "base/runtime/Stages.h"

namespace base::runtime {
namespace {

// The fixed default seed gives the same bytes on every run, so a failure can be repeated.
Chunk randomBytes(std::size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    Chunk c(n);
    for (auto& b : c) b = std::byte(gen() & 0xFF);
    return c;
}

// Produces `total` bytes on demand and records the most it ever had given out ahead of the consumer.
class CountingProducer final : public Source {
public:
    CountingProducer(std::size_t total, std::size_t chunk) : total_(total), chunk_(chunk) {}
    // The last chunk is cut to what is left: a total of 10 with chunks of 4 gives 4, 4 and 2, then
    // the end. The count rises as a chunk is handed out, before the consumer has used it.
    std::optional<Chunk> next() override {
        if (produced_ >= total_) return std::nullopt;
        auto n = std::min(chunk_, total_ - produced_);
        produced_ += n;
        return Chunk(n, std::byte{'a'});
    }
    std::size_t produced() const { return produced_; }

private:
    std::size_t total_, chunk_, produced_ = 0;
};

TEST(StreamTest, ChunkingGivesExactSizesWhateverTheUpstreamChunks) {
    struct Case {
        // With {10, 3, 4} the upstream's pieces of 3, 3, 3 and 1 must be joined and split into 4,
        // 4 and 2; {12, 12, 5} only splits, into 5, 5 and 2.
        std::size_t total, upstream, size;
    } cases[] = {{0, 3, 4}, {10, 3, 4}, {12, 4, 4}, {12, 12, 5}, {1, 1, 1000}, {100, 7, 10}};
    for (auto& c : cases) {
        auto data = randomBytes(c.total);
        ChunkingSource s(std::make_unique<MemorySource>(data, c.upstream), c.size);
        Chunk all;
        std::vector<std::size_t> sizes;
        while (auto chunk = s.next()) {
            sizes.push_back(chunk->size());
            all.insert(all.end(), chunk->begin(), chunk->end());
        }
        EXPECT_EQ(all, data) << c.total << "/" << c.upstream << "/" << c.size;
        // The last chunk may be shorter, so it is left out. Writing i + 1 < size() rather than i <
        // size() - 1 keeps the unsigned bound from wrapping when there are no chunks.
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], c.size);
        // Asking again after the end must give the end again.
        EXPECT_FALSE(s.next());
    }
}

TEST(StreamTest, CompressionRoundTripsInEveryFormat) {
    auto data = randomBytes(50'000);
    // Random bytes hardly shrink, so the size check below rests on this run.
    data.insert(data.end(), 200'000, std::byte{'x'});  // compressible tail
    for (auto format : {ZlibFormat::Gzip, ZlibFormat::Deflate, ZlibFormat::RawDeflate}) {
        auto compressed = readAll(*std::make_unique<ZlibSource>(std::make_unique<MemorySource>(data, 4096),
                                                                ZlibSource::Mode::Compress, format));
        EXPECT_LT(compressed.size(), data.size());
        // The long run packs into so few bytes that one 1000-byte input chunk can expand far past
        // 8192, so the stage must spread its output over several calls.
        ZlibSource back(std::make_unique<MemorySource>(compressed, 1000), ZlibSource::Mode::Decompress, format, 6,
                        8192);
        Chunk out;
        while (auto c = back.next()) {
            EXPECT_LE(c->size(), 8192u);
            out.insert(out.end(), c->begin(), c->end());
        }
        EXPECT_EQ(out, data);
    }
}

TEST(StreamTest, DecompressionReadsConcatenatedGzipAndRejectsBrokenInput) {
    auto gzip = [](std::string_view text) {
        ZlibSource s(std::make_unique<MemorySource>(std::vector<Chunk>{toChunk(text)}), ZlibSource::Mode::Compress,
                     ZlibFormat::Gzip);
        return readAll(s);
    };
    auto both = gzip("hello ");
    auto second = gzip("world");
    both.insert(both.end(), second.begin(), second.end());
    // Chunks of 5 bytes split the gzip headers and trailers, and the second member starts in the
    // middle of a chunk.
    ZlibSource joined(std::make_unique<MemorySource>(both, 5), ZlibSource::Mode::Decompress, ZlibFormat::Gzip);
    EXPECT_EQ(toString(readAll(joined)), "hello world");

    auto truncated = gzip("some text that will be cut");
    // A gzip trailer has 8 bytes, so the compressed data stays whole and only the incomplete
    // trailer shows the cut.
    truncated.resize(truncated.size() - 6);
    ZlibSource cut(std::make_unique<MemorySource>(truncated, 3), ZlibSource::Mode::Decompress, ZlibFormat::Gzip);
    EXPECT_THROW(readAll(cut), std::runtime_error);

    ZlibSource garbage(std::make_unique<MemorySource>(std::vector<Chunk>{toChunk("not compressed at all")}),
                       ZlibSource::Mode::Decompress, ZlibFormat::Gzip);
    EXPECT_THROW(readAll(garbage), std::runtime_error);
}

TEST(StreamTest, ChecksumAndDigestStagesSeeEveryByte) {
    // The empty chunk in the middle must pass through without being taken for the end; it counts
    // as a chunk but adds no bytes, hence 3 chunks and 9 bytes.
    auto counting = std::make_unique<CountingSource>(
        std::make_unique<MemorySource>(std::vector<Chunk>{toChunk("1234"), toChunk(""), toChunk("56789")}));
    auto* counter = counting.get();
    auto crc = std::make_unique<Crc32cSource>(std::move(counting));
    auto* crcStage = crc.get();
    // From here sha owns the whole chain, so both raw pointers are valid only while it lives.
    // Their values are complete only once it has been drained.
    DigestSource sha(std::move(crc), "SHA256");
    EXPECT_EQ(toString(readAll(sha)), "123456789");
    EXPECT_EQ(counter->bytes(), 9u);
    EXPECT_EQ(counter->chunks(), 3u);
    EXPECT_EQ(crcStage->value(), 0xE3069283u);  // the check value of CRC-32C
    EXPECT_EQ(sha.hex(), "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");

    DigestSource md5(std::make_unique<MemorySource>(std::vector<Chunk>{}), "MD5");
    drain(md5);
    EXPECT_EQ(md5.hex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_THROW(DigestSource(std::make_unique<MemorySource>(std::vector<Chunk>{}), "NO-SUCH-DIGEST"),
                 std::invalid_argument);
}

TEST(StreamTest, ASlowConsumerHoldsThePullChainToOneChunkAhead) {
    auto producer = std::make_unique<CountingProducer>(100 * 1024 * 1024, 64 * 1024);
    auto* p = producer.get();
    ChunkingSource chain(std::make_unique<CountingSource>(std::move(producer)), 16 * 1024);
    std::size_t consumed = 0;
    std::size_t mostAhead = 0;
    // 1000 chunks of 16 KiB are under 16 MiB of the 100 MiB, so the stream cannot end inside the
    // loop.
    for (int i = 0; i < 1000; ++i) {  // a consumer that reads only part of the stream, slowly
        auto c = chain.next();
        ASSERT_TRUE(c);
        consumed += c->size();
        // The first pull produces 64 KiB and consumes 16, which leaves 48 ahead. The unsigned
        // difference cannot wrap, since nothing is consumed before it is produced.
        mostAhead = std::max(mostAhead, p->produced() - consumed);
    }
    EXPECT_LE(mostAhead, 64u * 1024);  // never more than one upstream chunk in memory
}

TEST(StreamTest, HandOffBlocksAPushingProducerAtItsCapacity) {
    auto handOff = std::make_shared<HandOff>(4);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            if (!handOff->push(Chunk(1024, std::byte{1}))) return;
            ++pushed;
        }
        // Without this the consumer's loop would wait for more chunks after the last one.
        handOff->finish();
    });
    auto source = HandOff::source(handOff);
    std::size_t total = 0;
    while (auto c = source->next()) {
        EXPECT_LE(handOff->queued(), handOff->capacity());
        total += c->size();
    }
    // The counter rises after push returns, so the consumer may have the last chunk before it
    // reaches 100; joining first makes the check exact.
    producer.join();
    EXPECT_EQ(total, 100u * 1024);
    EXPECT_EQ(pushed, 100);
}

TEST(StreamTest, HandOffCarriesFailuresAndAConsumerThatGivesUpStopsTheProducer) {
    auto failing = std::make_shared<HandOff>(2);
    // A capacity of 2 lets this push return although nobody is pulling yet. The chunk queued
    // before the failure is still delivered, and the next pull throws.
    failing->push(toChunk("a"));
    failing->fail(std::make_exception_ptr(std::runtime_error("producer broke")));
    EXPECT_EQ(toString(*failing->pull()), "a");
    EXPECT_THROW(failing->pull(), std::runtime_error);

    auto handOff = std::make_shared<HandOff>(1);
    std::atomic<bool> stopped{false};
    std::thread producer([&] {
        // Only a refused push ends this loop. With room for one chunk the producer is likely
        // blocked in push when the consumer leaves, so closing must wake it too, or the join below
        // would hang.
        while (handOff->push(toChunk("x"))) {
        }
        stopped = true;
    });
    {
        auto source = HandOff::source(handOff);
        source->next();
    }  // the consumer leaves: its source closes the hand-off
    producer.join();
    EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace base::runtime
