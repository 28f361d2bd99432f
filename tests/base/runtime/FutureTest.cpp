/*
 * Exercises promises and futures: chaining, failure, cancellation, timeouts and moving values out.
 * A promise completes its future once, and that outcome, whether value or exception, travels
 * through the continuations attached to it. Tests that involve time use a manual clock, so they
 * wait until a thread or timer depends on the clock and then advance it. Worker threads are joined
 * before the plain variables they write are read.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/ThreadPool.h"

namespace base::runtime {
namespace {

using namespace std::chrono_literals;

// Waits for the outcome and turns a failure into its text, so that tests can compare messages. A
// value gives "no failure"; an exception not derived from std::exception would pass through.
std::string messageOf(const Future<int>& f) {
    try {
        f.get();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

TEST(FutureTest, ContinuationsComposeValuesAndFailures) {
    Promise<int> p;
    auto doubled = p.future().map([](int v) { return v * 2; });
    auto text = doubled.map([](int v) { return std::to_string(v); });
    auto chained = doubled.flatMap([](int v) { return Future<int>::ready(v + 1); });
    EXPECT_FALSE(text.isReady());
    // One completion drives the whole chain: 20 is doubled to 40, which becomes the text "40" in
    // one branch and 41 in the other.
    p.setValue(20);
    EXPECT_EQ(text.get(), "40");
    EXPECT_EQ(chained.get(), 41);

    auto failing = Future<int>::ready(1).map([](int) -> int { throw std::runtime_error("mapped away"); });
    EXPECT_EQ(messageOf(failing), "mapped away");
    EXPECT_EQ(messageOf(failing.map([](int v) { return v + 1; })), "mapped away");  // passes through
    EXPECT_EQ(failing.recover([](std::exception_ptr) { return 7; }).get(), 7);
    EXPECT_EQ(failing.recoverWith([](std::exception_ptr) { return Future<int>::ready(8); }).get(), 8);
    // A successful future skips its recovery function, so 3 stays 3 and does not become 0.
    EXPECT_EQ(Future<int>::ready(3).recover([](std::exception_ptr) { return 0; }).get(), 3);

    // A recovery function may itself throw, and what it throws replaces the original failure.
    auto rethrown = failing.recover([](std::exception_ptr e) -> int {
        try {
            std::rethrow_exception(e);
        } catch (const std::runtime_error& ex) {
            throw std::logic_error(std::string("wrapped: ") + ex.what());
        }
    });
    EXPECT_EQ(messageOf(rethrown), "wrapped: mapped away");
    // A throw inside the flatMap function, before it has returned any future, becomes the failure
    // of the result.
    EXPECT_EQ(messageOf(Future<int>::ready(1).flatMap([](int) -> Future<int> { throw std::runtime_error("x"); })), "x");
}

// A completed future continues at once on the calling thread; what callers see is what a pending one gives later.
TEST(FutureTest, ACompletedFutureContinuesAtOnceWithTheSameOutcomes) {
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    auto mapped = Future<int>::ready(4).map([&](int v) {
        ranOn = std::this_thread::get_id();
        return v * 3;
    });
    EXPECT_EQ(ranOn, caller);
    ASSERT_TRUE(mapped.isReady());
    EXPECT_EQ(mapped.get(), 12);

    // flatMap onto work still running: cancelling the outcome leaves that work alone, as for a pending source.
    Promise<int> inner;
    bool innerCancelled = false;
    inner.onCancel([&] { innerCancelled = true; });
    auto chained = Future<int>::ready(1).flatMap([&](int) { return inner.future(); });
    EXPECT_FALSE(chained.isReady());
    EXPECT_TRUE(chained.cancel());
    EXPECT_FALSE(innerCancelled);
    // The inner promise still accepts its value, which shows that the cancellation did not reach
    // it. The chained future keeps its own cancelled outcome regardless.
    EXPECT_TRUE(inner.setValue(5));
    EXPECT_THROW(chained.get(), CancelledException);

    auto failed = Future<int>::failedWith(std::runtime_error("down"));
    bool called = false;
    EXPECT_EQ(messageOf(failed.map([&](int v) {
                  called = true;
                  return v;
              })),
              "down");
    EXPECT_EQ(messageOf(failed.flatMap([&](int v) {
                  called = true;
                  return Future<int>::ready(v);
              })),
              "down");
    // Neither map nor flatMap may call its function on a failed source; the failure is handed on
    // directly.
    EXPECT_FALSE(called);

    // A continuation that throws has run once, on a pending future and on a completed one alike.
    for (const bool pending : {true, false}) {
        Promise<int> source;
        if (!pending) source.setValue(1);
        int runs = 0;
        auto attach = [&] {
            source.future().onComplete([&](const Future<int>&) {
                ++runs;
                throw std::runtime_error("continuation failed");
            });
        };
        if (pending) {
            attach();
            // The throw surfaces in whichever call ran the continuation: setValue when the future
            // was pending, onComplete when it was already complete.
            EXPECT_THROW(source.setValue(1), std::runtime_error);
        } else {
            EXPECT_THROW(attach(), std::runtime_error);
        }
        EXPECT_EQ(runs, 1) << (pending ? "pending" : "completed");
    }

    // Continuations of a pending future run in the order they were added, the first one included.
    Promise<int> p;
    std::vector<int> order;
    // The index is captured by value because the loop variable has changed by the time the
    // continuations run.
    for (int i = 0; i < 3; ++i) p.future().onComplete([&order, i](const Future<int>&) { order.push_back(i); });
    p.setValue(0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(FutureTest, CompletesFromAnyThreadAndRunsContinuationsOnTheGivenExecutor) {
    ThreadPool pool("cont", 1);
    Promise<int> p;
    // The pool passed as second argument runs the continuation, so it does not run on the thread
    // that calls setValue.
    auto where = p.future().map([](int) { return std::this_thread::get_id(); }, pool);
    std::thread producer([&] { p.setValue(1); });
    producer.join();
    auto id = where.get();
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_NE(id, producer.get_id());
    EXPECT_EQ(async(pool, [] { return 5; }).get(), 5);
}

TEST(FutureTest, OnlyTheFirstCompletionCounts) {
    Promise<int> p;
    // The return value tells whether this call completed the promise. Later values and failures
    // are refused and leave the 1 in place.
    EXPECT_TRUE(p.setValue(1));
    EXPECT_FALSE(p.setValue(2));
    EXPECT_FALSE(p.fail(std::runtime_error("late")));
    EXPECT_EQ(p.future().get(), 1);
}

TEST(FutureTest, AllOfKeepsOrderAndFailsWithTheFirstFailure) {
    Promise<int> a, b, c;
    auto all = allOf<int>({a.future(), b.future(), c.future()});
    // The inputs complete in the order c, a, b, yet the result follows the order of the list. It
    // becomes ready only with the last of them.
    c.setValue(3);
    a.setValue(1);
    EXPECT_FALSE(all.isReady());
    b.setValue(2);
    EXPECT_EQ(all.get(), (std::vector<int>{1, 2, 3}));
    // With no inputs there is nothing to wait for, so the result is an empty list at once.
    EXPECT_TRUE(allOf<int>({}).get().empty());

    Promise<int> x, y;
    auto failed = allOf<int>({x.future(), y.future()});
    // A failure completes the result while x is still open, and the value x gets later does not
    // change it.
    y.fail(std::runtime_error("second failed"));
    EXPECT_TRUE(failed.isReady());
    x.setValue(1);
    EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(FutureTest, BlockingGetTimesOutOnTheInjectedClock) {
    ManualClock clock;
    Promise<int> p;
    auto f = p.future();
    std::string message;
    std::thread waiter([&] {
        try {
            f.get(30s, clock);
        } catch (const TimeoutException& e) {
            message = e.what();
        }
    });
    // The waiter must already be waiting on the clock. Time advanced before its 30 seconds began
    // would not count towards them, and it could then wait for good.
    clock.awaitWaiters(1);
    clock.advance(29s);
    clock.advance(1s);
    waiter.join();
    EXPECT_EQ(message, "Future timed out after [30 seconds]");

    Promise<int> q;
    std::thread completer([&] {
        // The value is set only once the main thread is blocked in get. The clock does not move
        // here, so the call returns because of the value and not the timeout.
        clock.awaitWaiters(1);
        q.setValue(4);
    });
    EXPECT_EQ(q.future().get(1h, clock), 4);
    completer.join();
}

TEST(FutureTest, WithTimeoutFailsALateFutureAndLeavesAnEarlyOneAlone) {
    auto clock = std::make_shared<ManualClock>();
    Scheduler scheduler(clock);
    Promise<int> slow, fast;
    auto late = slow.future().withTimeout(5s, scheduler);
    auto early = fast.future().withTimeout(5s, scheduler, "custom message");
    fast.setValue(9);
    clock->advance(5s);
    // Scheduler work runs apart from this thread, so settle comes after an advance and before its
    // effects are read.
    scheduler.settle();
    EXPECT_EQ(early.get(), 9);
    ASSERT_TRUE(late.isReady());
    EXPECT_EQ(messageOf(late), "Future timed out after [5 seconds]");
    slow.setValue(1);  // too late: the bounded future keeps its failure
    EXPECT_EQ(messageOf(late), "Future timed out after [5 seconds]");
    // The early future's timer must be gone as well, not only the one that fired.
    EXPECT_EQ(scheduler.pending(), 0u);

    auto done = after(2s, scheduler);
    clock->advance(1s);
    scheduler.settle();
    EXPECT_FALSE(done.isReady());
    clock->advance(1s);
    scheduler.settle();
    EXPECT_TRUE(done.isReady());
}

TEST(FutureTest, CancellationFailsTheFutureAndTellsTheProducer) {
    Promise<int> p;
    bool producerTold = false;
    p.onCancel([&] { producerTold = true; });
    auto mapped = p.future().map([](int v) { return v; });
    EXPECT_TRUE(p.future().cancel());
    // Only the first cancel has an effect, and it then blocks a later setValue. The mapped future
    // fails with the same kind of exception.
    EXPECT_FALSE(p.future().cancel());
    EXPECT_TRUE(producerTold);
    EXPECT_TRUE(p.isCancelled());
    EXPECT_FALSE(p.setValue(1));
    EXPECT_THROW(mapped.get(), CancelledException);

    Promise<int> done;
    done.setValue(1);
    // A future that already has its value can't be cancelled and keeps the value.
    EXPECT_FALSE(done.future().cancel());
    EXPECT_EQ(done.future().get(), 1);
}

TEST(FutureTest, ADroppedPromiseBreaksItsFuture) {
    Future<int> f;
    {
        Promise<int> p;
        // The promise dies at the end of this block without an outcome. Its future must then fail,
        // or get would wait forever.
        f = p.future();
    }
    EXPECT_THROW(f.get(), BrokenPromiseException);
}

// A value is moved out only when no other future or promise can still read it.
TEST(FutureTest, TakeMovesTheValueOnlyOutOfAStateNobodyElseHolds) {
    // Sixty-four characters exceed the inline buffer of the common string implementations, so a
    // wrongful move would leave the other holder with an empty string.
    const std::string text(64, 'v');
    auto sole = Future<std::string>::ready(text);
    EXPECT_EQ(std::move(sole).take(), text);

    auto kept = Future<std::string>::ready(text);
    // Both futures share one state, so take has to copy here and leave the text for kept.
    auto copy = kept;
    EXPECT_EQ(std::move(copy).take(), text);
    EXPECT_EQ(kept.get(), text);

    Promise<std::string> promise;
    auto held = promise.future();
    // The promise can still hand out futures of this state, so it counts as a holder just as
    // another future does.
    promise.setValue(text);
    EXPECT_EQ(std::move(held).take(), text);
    EXPECT_EQ(promise.future().get(), text);

    auto failed = Future<std::string>::failedWith(std::runtime_error("no value"));
    EXPECT_THROW(std::move(failed).take(), std::runtime_error);
}

TEST(FutureTest, TimeoutTextNamesTheLargestWholeUnit) {
    // A unit is used only if the duration is a whole number of it: 90 s is not whole minutes and
    // 1500 ms is not whole seconds. Zero falls to nanoseconds, and only a count of 1 is singular.
    struct Case {
        Nanos d;
        const char* text;
    } cases[] = {{1s, "1 second"}, {45s, "45 seconds"},           {2min, "2 minutes"},    {90s, "90 seconds"},
                 {1h, "1 hour"},   {1500ms, "1500 milliseconds"}, {3ns, "3 nanoseconds"}, {0ns, "0 nanoseconds"}};
    for (auto& c : cases) EXPECT_EQ(formatTimeout(c.d), c.text);
}

}  // namespace
}  // namespace base::runtime
