// Blocking iterators over pull streams: the message protocol, one element of demand, failures reported once, and
// time-outs on the manual clock that lose nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/runtime/ThreadPool.h"
#include "platform/data/client/facade/IteratorUtils.h"
#include "platform/data/client/model/Partition.h"

namespace ostrel::platform::data::client::facade {
namespace {

using namespace std::chrono_literals;

// A stream of the numbers 0..n-1 that counts its pulls; pull number `gateAt` waits until the gate opens.
struct CountingStream {
    int n = 0;
    // The default of -1 matches no pull, since pulls are numbered from 0, so a stream without this
    // argument does not wait.
    int gateAt = -1;
    std::atomic<int> pulls{0};
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;

    // The number is taken once into a local, so the gate check and the result speak of the same
    // pull even if another one starts meanwhile. The pull that finds the end is counted too: a
    // stream of 3 elements read to its end shows 4 pulls.
    std::optional<int> pull() {
        const int i = pulls++;
        if (i == gateAt) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return open; });
        }
        if (i >= n) return std::nullopt;
        return i;
    }
    void openGate() {
        {
            // The flag is set under the mutex that the waiting pull holds while it checks, so the
            // wake-up cannot fall between its check and its sleep.
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

struct IteratorUtilsTest : ::testing::Test {
    base::runtime::ManualClock clock;
    base::runtime::ThreadPool pool{"iterator-test", 2};

    // The stream is captured by reference and pulled on the pool's threads, so it must outlive the
    // iterator. The tests declare the stream first, which makes it the later of the two to be
    // destroyed.
    std::unique_ptr<BlockingIterator<int>> iterate(CountingStream& s, std::function<void()> onClose = {}) {
        return IteratorUtils::toIterator<int>([&s] { return s.pull(); }, pool, clock,
                                              IteratorUtils::MaxWaitElementDuration, std::move(onClose));
    }
};

TEST_F(IteratorUtilsTest, EmptyStreamEndsAtOnce) {
    CountingStream s;
    auto it = iterate(s);
    EXPECT_FALSE(it->hasNext());
    // Asking again after the end gives the same answer and does not fail, whereas taking an
    // element that is not there throws.
    EXPECT_FALSE(it->hasNext());
    EXPECT_THROW(it->next(), std::out_of_range);
}

TEST_F(IteratorUtilsTest, OneElementOfDemandAtATime) {
    CountingStream s{3};
    auto it = iterate(s);
    ASSERT_TRUE(it->hasNext());
    ASSERT_TRUE(it->hasNext()) << "a second hasNext takes nothing more";
    EXPECT_EQ(s.pulls.load(), 1) << "nothing is asked for before the element was taken";
    EXPECT_EQ(it->next(), 0);
    EXPECT_THROW(it->next(), std::out_of_range) << "next never waits without a hasNext";
    ASSERT_TRUE(it->hasNext());
    EXPECT_EQ(it->next(), 1);
    // The numbers 0 and 1 were already taken, so the list holds just the rest. Building it also
    // drains the stream to its end.
    EXPECT_EQ(it->toList(), std::vector<int>{2});
    EXPECT_FALSE(it->hasNext());
    // Three pulls gave elements and the fourth found the end. The hasNext after the list added
    // none, so the end is remembered.
    EXPECT_EQ(s.pulls.load(), 4);
}

TEST_F(IteratorUtilsTest, FailureIsReportedOnceWithItsCause) {
    auto it = IteratorUtils::toIterator<int>([]() -> std::optional<int> { throw std::runtime_error("page 2 gone"); },
                                             pool, clock);
    try {
        it->hasNext();
        FAIL();
    } catch (const IteratorIOException& e) {
        EXPECT_STREQ(e.what(), "page 2 gone");
        try {
            std::rethrow_if_nested(e);
            FAIL() << "the cause travels nested";
        } catch (const std::runtime_error& cause) {
            EXPECT_STREQ(cause.what(), "page 2 gone");
        }
    }
    // The failure ended the stream: the next question is answered with a plain end, not with the
    // same exception again.
    EXPECT_FALSE(it->hasNext());
}

TEST_F(IteratorUtilsTest, TimeOutKeepsTheElementComing) {
    // Two elements with the gate at pull 1: the number 0 comes at once, and the pull for the
    // number 1 blocks until the gate opens.
    CountingStream s{2, 1};
    auto it = iterate(s);
    ASSERT_TRUE(it->hasNext());
    EXPECT_EQ(it->next(), 0);
    // The hasNext below blocks this thread, so another one has to move the clock. It first waits
    // until hasNext is registered as a waiter, because a deadline set after the move would not be
    // reached.
    std::thread advancer([this] {
        clock.awaitWaiters(1);
        clock.advance(IteratorUtils::MaxWaitElementDuration);
    });
    try {
        it->hasNext();
        FAIL();
    } catch (const IteratorIOException& e) {
        EXPECT_STREQ(e.what(), "Timeout on waiting for new data 1 hour");
    }
    advancer.join();
    // The pull that timed out is still blocked in the pool. Opening the gate lets that same pull
    // deliver the 1, which the next hasNext picks up.
    s.openGate();
    ASSERT_TRUE(it->hasNext()) << "the element that came late is not lost";
    EXPECT_EQ(it->next(), 1);
    EXPECT_FALSE(it->hasNext());
}

TEST_F(IteratorUtilsTest, CloseStopsALiveStream) {
    CountingStream s{5};
    std::atomic<int> closes{0};
    auto it = iterate(s, [&] { ++closes; });
    ASSERT_TRUE(it->hasNext());
    it->close();
    EXPECT_EQ(closes.load(), 1);
    EXPECT_FALSE(it->hasNext());
    it.reset();
    EXPECT_EQ(closes.load(), 1) << "dropping a closed iterator closes nothing more";

    // The second stream covers the other way to stop: the iterator is dropped without a close
    // while an element is still waiting in it.
    CountingStream t{5};
    auto dropped = iterate(t, [&] { ++closes; });
    ASSERT_TRUE(dropped->hasNext());
    dropped.reset();
    EXPECT_EQ(closes.load(), 2) << "dropping a live iterator stops its stream";
}

TEST_F(IteratorUtilsTest, ListSource) {
    auto source = IteratorUtils::toSource<model::PartitionSource>(
        std::vector<model::Partition>{{1, "a", "L", "h"}, {1, "b", "L", ""}});
    EXPECT_EQ(source->next()->partition, "a");
    EXPECT_EQ(source->next()->partition, "b");
    EXPECT_FALSE(source->next().has_value());
    EXPECT_FALSE(IteratorUtils::toSource<model::PartitionSource>(std::vector<model::Partition>{})->next());
}

// The unit is the largest one here that gives a whole number: 90 s is not a whole number of
// minutes and stays in seconds, while 2 min is given in minutes. A count of one takes the
// singular.
TEST_F(IteratorUtilsTest, DurationTexts) {
    EXPECT_EQ(IteratorUtils::durationText(1h), "1 hour");
    EXPECT_EQ(IteratorUtils::durationText(30s), "30 seconds");
    EXPECT_EQ(IteratorUtils::durationText(90s), "90 seconds");
    EXPECT_EQ(IteratorUtils::durationText(2min), "2 minutes");
    EXPECT_EQ(IteratorUtils::durationText(250ms), "250 milliseconds");
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
