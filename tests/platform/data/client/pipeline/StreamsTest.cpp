#include <gtest/gtest.h>

#include <thread>

#include "SafeLogCapture.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/BodyChannel.h"
#include "platform/data/client/http/ResilientSource.h"

namespace ostrel::platform::data::client::testing {
namespace {

using base::runtime::Chunk;
using base::runtime::SourcePtr;
using namespace std::chrono_literals;

// Gives `bytes` bytes counting up from `start` in chunks of 100, then fails with `failure` (or ends when null).
class Scripted final : public base::runtime::Source {
public:
    Scripted(std::int64_t start, std::int64_t bytes, std::exception_ptr failure)
        : next_(start), end_(start + bytes), failure_(std::move(failure)) {}
    std::optional<Chunk> next() override {
        if (next_ >= end_) {
            if (failure_) std::rethrow_exception(failure_);
            return std::nullopt;
        }
        Chunk c;
        for (int i = 0; i < 100 && next_ < end_; ++i) c.push_back(static_cast<std::byte>(next_++ % 251));
        return c;
    }

private:
    std::int64_t next_, end_;
    std::exception_ptr failure_;
};

TEST(ResilientSourceTest, FallbacksStartWhereTheLastStreamBroke) {
    auto broke = std::make_exception_ptr(std::runtime_error("connection reset"));
    struct Case {
        std::vector<std::int64_t> lengths;  // bytes of the origin and of each replacement before it breaks
        std::vector<std::int64_t> offsets;  // offsets the fallback is asked for
    } cases[] = {{{1000}, {}}, {{1000, 500, 200}, {1000, 1500}}, {{0, 300}, {0}}};
    for (const auto& c : cases) {
        SafeLogCapture logs;
        std::vector<std::int64_t> asked;
        std::size_t streams = 1;
        auto last = [&](std::size_t i) { return i + 1 == c.lengths.size(); };
        auto source = ResilientSource::withRetries(
            "blob x", std::make_unique<Scripted>(0, c.lengths[0], last(0) ? nullptr : broke),
            [&](std::int64_t offset) -> SourcePtr {
                asked.push_back(offset);
                auto i = streams++;
                return std::make_unique<Scripted>(offset, c.lengths[i], last(i) ? nullptr : broke);
            },
            logs.logger);
        auto all = base::runtime::readAll(*source);
        std::int64_t total = 0;
        for (auto l : c.lengths) total += l;
        ASSERT_EQ(static_cast<std::int64_t>(all.size()), total);
        for (std::int64_t i = 0; i < total; ++i)
            ASSERT_EQ(all[static_cast<std::size_t>(i)], static_cast<std::byte>(i % 251));
        EXPECT_EQ(asked, c.offsets);
        EXPECT_EQ(logs.has("info recovering from error for blob x: std::runtime_error: connection reset"),
                  !c.offsets.empty());
    }
}

TEST(ResilientSourceTest, MarkedFailuresEndTheStream) {
    SafeLogCapture logs;
    bool asked = false;
    auto source = ResilientSource::withRetries(
        "blob", std::make_unique<Scripted>(0, 100, std::make_exception_ptr(NotFoundException("gone"))),
        [&](std::int64_t) -> SourcePtr {
            asked = true;
            return nullptr;
        },
        logs.logger);
    EXPECT_TRUE(source->next());
    EXPECT_THROW(source->next(), NotFoundException);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(logs.has("recovering"));
}

// A producer whose answers come after scripted delays: a chunk arrives when its delay is shorter than the wait.
class DelayedProducer final : public TimedSource {
public:
    explicit DelayedProducer(std::vector<std::chrono::seconds> delays) : delays_(std::move(delays)) {}
    std::optional<Chunk> next() override {
        bool t = false;
        return nextWithin(std::chrono::hours(1000), t);
    }
    std::optional<Chunk> nextWithin(base::runtime::Nanos timeout, bool& timedOut) override {
        waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(timeout));
        timedOut = false;
        if (index_ >= delays_.size()) return std::nullopt;
        if (delays_[index_] >= timeout) {
            timedOut = true;
            return std::nullopt;
        }
        ++index_;
        return Chunk(7);
    }
    std::vector<std::chrono::seconds> waits;

private:
    std::vector<std::chrono::seconds> delays_;
    std::size_t index_ = 0;
};

struct IdleStageTest : ::testing::Test {
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    base::runtime::Scheduler scheduler{clock, "idle-test"};
    PulledAndIdleTimeoutStage stage{FiniteDuration::seconds(45), FiniteDuration::seconds(30), &scheduler};
};

TEST_F(IdleStageTest, ElementsWithinTheIntervalAreDelivered) {
    auto producer = std::make_unique<DelayedProducer>(std::vector<std::chrono::seconds>{29s, 0s});
    auto* p = producer.get();
    auto s = stage.apply(std::move(producer));
    EXPECT_TRUE(s->next());
    // A consumer that waits long between requests trips nothing: no timer runs between them.
    clock->advance(60s);
    scheduler.settle();
    EXPECT_TRUE(s->next());
    EXPECT_FALSE(s->next());
    EXPECT_EQ(p->waits, (std::vector<std::chrono::seconds>{30s, 30s, 30s}));
}

TEST_F(IdleStageTest, AnUnansweredRequestFails) {
    auto s = stage.apply(std::make_unique<DelayedProducer>(std::vector<std::chrono::seconds>{30s}));
    try {
        s->next();
        ADD_FAILURE();
    } catch (const base::runtime::TimeoutException& e) {
        EXPECT_STREQ(
            e.what(),
            "Pulled-and-idle timeout triggered after 30 seconds in PulledAndIdleTimeoutStage(45 seconds, 30 seconds)");
    }
}

TEST_F(IdleStageTest, NoFirstRequestWithinTheInitialTimeOut) {
    auto s = stage.apply(std::make_unique<DelayedProducer>(std::vector<std::chrono::seconds>{0s}));
    clock->advance(45s);
    scheduler.settle();
    try {
        s->next();
        ADD_FAILURE();
    } catch (const base::runtime::TimeoutException& e) {
        EXPECT_STREQ(
            e.what(),
            "Pulled-and-idle timeout triggered after 45 seconds in PulledAndIdleTimeoutStage(45 seconds, 30 seconds)");
    }
}

TEST(BodyChannelTest, TimedPullOnTheClock) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    auto channel = std::make_shared<BodyChannel>(4, clock);
    bool timedOut = false;
    std::thread waiter([&] { channel->pull(std::chrono::seconds(30), timedOut); });
    clock->awaitWaiters(1);
    clock->advance(30s);
    waiter.join();
    EXPECT_TRUE(timedOut);
    channel->push(Chunk(3));
    auto c = channel->pull(std::chrono::seconds(30), timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(c->size(), 3u);
}

TEST(BodyChannelTest, ASlowConsumerHoldsTheProducerBack) {
    auto channel = std::make_shared<BodyChannel>(4, base::runtime::Clock::system());
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            if (!channel->push(Chunk(1024, static_cast<std::byte>(i)))) return;
            ++pushed;
        }
        channel->finish();
    });
    while (pushed.load() < 4) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(pushed.load(), 4);  // blocked: memory stays at the channel's four chunks
    EXPECT_LE(channel->queued(), 4u);
    auto source = BodyChannel::source(channel);
    int n = 0;
    while (auto c = source->next()) {
        ASSERT_EQ((*c)[0], static_cast<std::byte>(n));
        ++n;
    }
    EXPECT_EQ(n, 100);
    producer.join();

    // A consumer that gives up ends the producer.
    auto abandoned = std::make_shared<BodyChannel>(2, base::runtime::Clock::system());
    std::thread p2([&] {
        while (abandoned->push(Chunk(10))) {
        }
    });
    { auto dropped = BodyChannel::source(abandoned); }
    p2.join();
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
