/*
 * Drives three stages that wrap a pull-based source of chunks: one recuts the stream into fixed
 * sizes, one picks between a single element and a run of multi elements, and one counts bytes
 * while forwarding them. Each test hands a source to apply, pulls from what comes back and
 * compares the result with expected sizes or bytes. Where read-ahead or failure matters, the
 * in-memory source gives way to one that counts its pulls or throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/client/utils/ByteStringSizingStage.h"
#include "platform/data/client/utils/CountBytesStage.h"
#include "platform/data/client/utils/SingleMultiDataStage.h"

namespace ostrel::platform::data::client {
namespace {

using base::runtime::Chunk;
using base::runtime::MemorySource;

Chunk bytesOf(std::size_t n, int seed) {
    Chunk c(n);
    // Seed 1 starts at 31 and seed 2 at 62, so chunks differ in content and a swapped or repeated
    // one shows up in comparisons. The mask keeps the value within a byte; the pattern repeats
    // after 256 bytes.
    for (std::size_t i = 0; i < n; ++i) c[i] = static_cast<std::byte>((seed * 31 + static_cast<int>(i)) & 0xff);
    return c;
}

std::vector<Chunk> chunksOf(const std::vector<std::size_t>& sizes) {
    std::vector<Chunk> out;
    int seed = 0;
    for (auto s : sizes) out.push_back(bytesOf(s, ++seed));
    return out;
}

Chunk joined(const std::vector<Chunk>& chunks) {
    Chunk all;
    for (auto& c : chunks) all.insert(all.end(), c.begin(), c.end());
    return all;
}

TEST(ByteStringSizingStageTest, CutsIntoFixedSizes) {
    struct Case {
        int size;
        std::vector<std::size_t> in;
        std::vector<std::size_t> out;
    };
    // With size 4, inputs of 3, 3 and 7 bytes add up to 13: three full chunks and a rest of 1.
    // Empty chunks produce no output at all, not an empty chunk.
    const std::vector<Case> cases{
        {4, {3, 3, 7}, {4, 4, 4, 1}},
        {4, {4}, {4}},
        {4, {3}, {3}},
        {4, {}, {}},
        {4, {0, 0}, {}},
        {4, {13}, {4, 4, 4, 1}},
        {5, {1, 1, 1, 1, 1, 1}, {5, 1}},
    };
    for (const auto& c : cases) {
        auto input = chunksOf(c.in);
        ByteStringSizingStage stage(c.size, c.size);
        auto src = stage.apply(std::make_unique<MemorySource>(input));
        std::vector<Chunk> got;
        while (auto k = src->next()) got.push_back(std::move(*k));
        std::vector<std::size_t> sizes;
        for (auto& k : got) sizes.push_back(k.size());
        EXPECT_EQ(sizes, c.out) << "size " << c.size << ", " << c.in.size() << " chunks";
        // Sizes alone would not notice bytes that were lost and replaced or put out of order.
        EXPECT_EQ(joined(got), joined(input));
    }
}

// A source that records how many chunks it has handed out, to see how far a stage reads ahead.
class PulledSource final : public base::runtime::Source {
public:
    PulledSource(std::vector<Chunk> chunks, int& pulled) : chunks_(std::move(chunks)), pulled_(pulled) {}
    std::optional<Chunk> next() override {
        // The index stays at the end, so further calls keep returning nothing, and the end itself
        // is not counted as a pull.
        if (index_ == chunks_.size()) return std::nullopt;
        ++pulled_;
        return chunks_[index_++];
    }

private:
    std::vector<Chunk> chunks_;
    std::size_t index_ = 0;
    // Refers to the test's own counter, because the source is moved into the stage and can't be
    // asked afterwards. The counter must outlive the source.
    int& pulled_;
};

TEST(ByteStringSizingStageTest, ExactChunkIsEmittedAtOnce) {
    int pulled = 0;
    auto input = chunksOf({8, 8, 8});
    // The stage is a temporary, gone before the first pull, so the returned source has to work
    // without it.
    auto src = ByteStringSizingStage(8, 8).apply(std::make_unique<PulledSource>(input, pulled));
    auto first = src->next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, input[0]);
    EXPECT_EQ(pulled, 1);
}

struct Shape {
    bool single = false;
    std::vector<std::vector<std::size_t>> elements;  // part sizes of a single chunk, or one size per multi chunk
};

// Drains the source. With no elements, single stays false, which differs from one single element
// without parts: that gives true and one empty list.
Shape shapeOf(DataChunkSource& src) {
    Shape s;
    while (auto e = src.next()) {
        if (auto* single = std::get_if<SingleDataChunk>(&*e)) {
            s.single = true;
            std::vector<std::size_t> sizes;
            for (auto& p : single->parts) sizes.push_back(p.size());
            s.elements.push_back(sizes);
        } else {
            s.elements.push_back({std::get<MultiDataChunk>(*e).part.size()});
        }
    }
    return s;
}

TEST(SingleMultiDataStageTest, ThresholdAndRegions) {
    const std::set<model::Region> one{{"eu", std::nullopt}};
    const std::set<model::Region> two{{"eu", std::nullopt}, {"us", std::nullopt}};
    struct Case {
        std::int32_t threshold;
        std::set<model::Region> regions;
        std::vector<std::size_t> in;
        bool single;
        std::vector<std::vector<std::size_t>> out;
    };
    // The threshold itself counts as reached: 4 + 5 = 9 stays single under 10, while 4 + 6 = 10
    // turns multi. Two regions force multi at any size, and a threshold of 0 does so even for
    // empty input.
    const std::vector<Case> cases{
        {10, one, {4, 5}, true, {{4, 5}}},
        {10, one, {4, 6, 3}, false, {{4}, {6}, {3}}},
        {10, one, {10}, false, {{10}}},
        {10, one, {9}, true, {{9}}},
        {10, one, {}, true, {{}}},
        {10, {}, {}, true, {{}}},
        {10, two, {4, 5}, false, {{4}, {5}}},
        {10, two, {}, false, {}},
        {0, one, {0, 3}, false, {{0}, {3}}},
    };
    for (const auto& c : cases) {
        auto input = chunksOf(c.in);
        auto src = SingleMultiDataStage(c.threshold, c.regions).apply(std::make_unique<MemorySource>(input));
        auto s = shapeOf(*src);
        EXPECT_EQ(s.single, c.single) << c.threshold << "/" << c.in.size();
        EXPECT_EQ(s.elements, c.out) << c.threshold << "/" << c.in.size();
    }
}

TEST(SingleMultiDataStageTest, EmitsPartsOnceThresholdIsReached) {
    int pulled = 0;
    auto src = SingleMultiDataStage(10, {}).apply(std::make_unique<PulledSource>(chunksOf({4, 6, 3}), pulled));
    // The 4 bytes alone don't decide the form, so the stage holds them and pulls the 6. The sum is
    // then 10, and the held chunk comes out first, unmerged.
    auto first = src->next();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<MultiDataChunk>(*first).part.size(), 4u);
    EXPECT_EQ(pulled, 2);  // the third chunk is not read before it is asked for
}

TEST(CountBytesStageTest, CountsAndForwards) {
    struct Case {
        std::vector<std::size_t> in;
        std::int64_t total;
    };
    for (const auto& c : std::vector<Case>{{{}, 0}, {{1, 0, 2}, 3}, {{1024, 7}, 1031}}) {
        auto input = chunksOf(c.in);
        auto run = CountBytesStage().apply(std::make_unique<MemorySource>(input));
        EXPECT_FALSE(run.value.isReady());
        std::vector<Chunk> got;
        while (auto k = run.source->next()) got.push_back(std::move(*k));
        EXPECT_EQ(got, input);
        // The total is settled only by the pull that finds the end, which is why it was not ready
        // before the loop.
        ASSERT_TRUE(run.value.isReady());
        EXPECT_EQ(run.value.get(), c.total);
    }
}

class FailingSource final : public base::runtime::Source {
public:
    std::optional<Chunk> next() override {
        // One good chunk comes first, so the failure strikes after counting has begun.
        if (n_++ == 0) return Chunk(3);
        throw std::runtime_error("upstream broke");
    }

private:
    int n_ = 0;
};

TEST(CountBytesStageTest, UpstreamFailureAndCancellationFailTheValue) {
    auto run = CountBytesStage().apply(std::make_unique<FailingSource>());
    EXPECT_TRUE(run.source->next());
    // The same failure reaches both sides: whoever pulls the chunks and whoever waits for the
    // total.
    EXPECT_THROW(run.source->next(), std::runtime_error);
    EXPECT_THROW(run.value.get(), std::runtime_error);

    auto dropped = CountBytesStage().apply(std::make_unique<MemorySource>(chunksOf({5})));
    // Dropping the source before its end must settle the value as cancelled, since no later pull
    // can complete the count.
    dropped.source.reset();
    EXPECT_THROW(dropped.value.get(), base::runtime::CancelledException);
}

}  // namespace
}  // namespace ostrel::platform::data::client
