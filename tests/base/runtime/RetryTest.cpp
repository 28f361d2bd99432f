/*
 * Tests retry loops that block the calling thread and loops that wait on a scheduler, along with
 * the pause and deadline arithmetic they use. In both kinds an attempt gets its number, starting
 * from 1, and a decision function looks at the outcome and answers with finish, fail or retry
 * after a pause. All waiting is on a manual clock, so a test first makes sure that the loop has
 * reached its pause and then advances to just before or exactly onto its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/runtime/Retry.h"

namespace base::runtime {
namespace {

using namespace std::chrono_literals;

// The pause is the interval less the time the attempt took, never below zero and capped by the
// longest pause if one is given. 10 s less 3 s gives 7 s, and 10 s less 12 s gives 0. With a cap
// of 4 s, 10 s is cut to 4 s, while 10 s less 8 s stays at 2 s.
TEST(RetryTest, PausesCountFromTheAttemptsStartAndStayWithinTheLongest) {
    struct Case {
        Nanos interval, attempt;
        std::optional<Nanos> longest;
        Nanos pause;
    } cases[] = {
        {10s, 3s, std::nullopt, 7s}, {10s, 12s, std::nullopt, 0s}, {10s, 0s, 4s, 4s},
        {10s, 8s, 4s, 2s},           {0s, 0s, std::nullopt, 0s},
    };
    for (const auto& c : cases) EXPECT_EQ(pauseBefore(c.interval, c.attempt, c.longest), c.pause);
}

TEST(RetryTest, GrownIntervals) {
    EXPECT_EQ(grownInterval(5ms, 2.0), Nanos(10ms));
    // 3 ns times 1.5 is 4.5 ns, which rounds up to 5.
    EXPECT_EQ(grownInterval(Nanos(3), 1.5), Nanos(5));  // to the nearest nanosecond
    // Half the maximum plus one, doubled, is just beyond what the type can hold, so there is no
    // result. A factor that is not a number gives none either.
    EXPECT_FALSE(grownInterval(Nanos(std::numeric_limits<Nanos::rep>::max() / 2 + 1), 2.0));
    EXPECT_FALSE(grownInterval(1s, std::numeric_limits<double>::quiet_NaN()));
}

TEST(RetryTest, DeadlinesAreTheClocks) {
    auto clock = std::make_shared<ManualClock>();
    auto deadline = RetryDeadline::in(10s, clock);
    EXPECT_EQ(deadline.left(), Nanos(10s));
    clock->advance(10s);
    EXPECT_FALSE(deadline.passed());  // passed only after the point itself
    clock->advance(1ns);
    EXPECT_TRUE(deadline.passed());
    // The time left goes below zero once the deadline has passed; it is not clamped.
    EXPECT_EQ(deadline.left(), Nanos(-1));
}

// Waits until the attempt numbered n has ended and the thread sleeps on the manual clock.
void awaitSleep(const std::atomic<int>& attempts, int n, ManualClock& clock) {
    while (attempts.load() < n) std::this_thread::yield();
    // The counter goes up before the attempt throws, so the count alone does not show that the
    // thread is asleep. Advancing the clock too early would leave it waiting for time already
    // spent.
    clock.awaitWaiters(1);
}

TEST(RetryTest, BlockingAttemptsSleepOnTheClock) {
    ManualClock clock;
    std::atomic<int> attempts = 0;
    std::vector<std::pair<int, bool>> decisions;  // attempt, failed
    // retryBlocking sleeps on the thread that calls it, so it runs on another one while this
    // thread moves the clock.
    auto result = std::async(std::launch::async, [&] {
        return retryBlocking<std::string>(
            clock,
            [&](int n) -> std::string {
                ++attempts;
                if (n < 3) throw std::runtime_error("attempt " + std::to_string(n));
                return "done " + std::to_string(n);
            },
            [&](int n, const std::exception_ptr& failure, const std::string* value) {
                decisions.push_back({n, failure != nullptr});
                // The decision gets either a failure or a value, never both and never neither.
                EXPECT_EQ(value == nullptr, failure != nullptr);
                // The pause grows with the attempt number: 10 s after the first failure and 20 s
                // after the second, matching the advances below.
                return failure ? RetryStep::retryAfter(n * 10s) : RetryStep::finish();
            });
    });
    awaitSleep(attempts, 1, clock);
    // One nanosecond short of the pause, the loop must still be asleep and no second attempt made.
    clock.advance(10s - 1ns);
    EXPECT_EQ(result.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(attempts, 1);
    clock.advance(1ns);
    awaitSleep(attempts, 2, clock);
    clock.advance(20s);
    EXPECT_EQ(result.get(), "done 3");
    EXPECT_EQ(decisions, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}}));
}

TEST(RetryTest, BlockingOutcomes) {
    ManualClock clock;
    auto failing = [](int) -> int { throw std::runtime_error("no"); };
    // Finishing after a failed attempt rethrows that attempt's own exception; finishing after a
    // success returns its value.
    auto finish = [](int, const std::exception_ptr&, const int*) { return RetryStep::finish(); };
    try {
        retryBlocking<int>(clock, failing, finish);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no");  // the attempt's own failure
    }
    // failWith replaces the outcome even though the attempt it is used on below succeeded.
    auto replaced = [](int, const std::exception_ptr&, const int*) {
        return RetryStep::failWith(std::make_exception_ptr(std::logic_error("given up")));
    };
    EXPECT_THROW(retryBlocking<int>(
                     clock, [](int n) { return n; }, replaced),
                 std::logic_error);
    // The first attempt is number 1, so the result is 1 * 7.
    EXPECT_EQ(retryBlocking<int>(
                  clock, [](int n) { return n * 7; }, finish),
              7);
    // A negative pause is raised to zero.
    EXPECT_EQ(RetryStep::retryAfter(-5s).pause, Nanos(0));
}

struct AsyncRetryTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // The scheduler is built from the clock, so the clock has to be declared first.
    Scheduler scheduler{clock, "retry-test"};

    // Moves the clock and then lets the scheduler finish what has come due, so that a test can
    // check the effects straight away.
    void advance(Nanos d) {
        clock->advance(d);
        scheduler.settle();
    }
};

TEST_F(AsyncRetryTest, AttemptsAreNumberedAndTheirPausesWaitedOnTheScheduler) {
    // Attempt n takes answer n - 1. Using at() makes an unexpected fourth attempt throw instead of
    // reading past the end.
    std::vector<Promise<int>> answers(3);
    std::vector<Nanos> sinceDue;
    auto result = retryAsync<int>(
        scheduler, InlineExecutor::instance(), [&](int n) { return answers.at(n - 1).future(); },
        [&](int, const Future<int>& outcome, Nanos since) {
            sinceDue.push_back(since);
            return outcome.error() ? RetryStep::retryAfter(5s) : RetryStep::finish();
        });
    clock->advance(2s);                           // the first attempt takes 2 s
    answers[0].fail(std::runtime_error("busy"));  // then the pause of 5 s
    advance(5s - 1ns);
    answers[1].fail(std::runtime_error("not asked yet"));  // completes a future nobody waits for yet
    EXPECT_EQ(sinceDue.size(), 1u);
    advance(1ns);  // attempt 2 starts and has already failed: the next pause starts at once
    ASSERT_EQ(sinceDue.size(), 2u);
    // The time passed to the decision runs from when the attempt was due. The first took 2 s; the
    // second had failed before it was asked for, so it counts as 0.
    EXPECT_EQ(sinceDue[0], Nanos(2s));
    EXPECT_EQ(sinceDue[1], Nanos(0));
    advance(5s);
    answers[2].setValue(42);
    EXPECT_EQ(result.get(1s), 42);
}

// A loop continued after a first attempt its caller ran decides on that outcome, timed from when it was due, and
// numbers the next attempt 2.
TEST_F(AsyncRetryTest, ALoopAfterAFirstAttemptDecidesOnItAndGoesOnWithAttemptTwo) {
    Promise<int> first;
    Promise<int> second;
    std::vector<int> asked;
    std::vector<std::pair<int, Nanos>> decided;
    // Taken before the clock moves, so the failure 3 s later is reported as 3 s since due.
    const auto due = clock->now();
    auto result = retryAsyncAfterFirst<int>(
        scheduler, InlineExecutor::instance(),
        [&](int n) {
            asked.push_back(n);
            return second.future();
        },
        [&](int n, const Future<int>& outcome, Nanos since) {
            decided.emplace_back(n, since);
            return outcome.error() ? RetryStep::retryAfter(1s) : RetryStep::finish();
        },
        first.future(), due);
    clock->advance(3s);
    EXPECT_TRUE(decided.empty());  // nothing is decided before the first outcome
    first.fail(std::runtime_error("busy"));
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided[0], std::make_pair(1, Nanos(3s)));
    advance(1s);
    // The loop asks only for attempt 2, because the first outcome was handed in and must not be
    // requested again.
    EXPECT_EQ(asked, std::vector<int>{2});
    second.setValue(7);
    EXPECT_EQ(result.get(1s), 7);
    EXPECT_EQ(decided.back().first, 2);
}

TEST_F(AsyncRetryTest, ThrowsAndEnds) {
    // A throw of the first attempt reaches the caller.
    auto never = [](int, const Future<int>&, Nanos) { return RetryStep::retryAfter(1s); };
    EXPECT_THROW(retryAsync<int>(
                     scheduler, InlineExecutor::instance(),
                     [](int) -> Future<int> { throw std::invalid_argument("bad request"); }, never),
                 std::invalid_argument);

    // A throw of a later attempt is its failure; a throw of the decision ends the operation with it.
    std::vector<int> seen;
    // Attempt 1 returns a failed future and attempt 2 throws. The decision sees both as failed
    // outcomes, then throws on the second, and the result carries that logic_error instead of
    // "second".
    auto later = retryAsync<int>(
        scheduler, InlineExecutor::instance(),
        [](int n) -> Future<int> {
            if (n == 1) return Future<int>::failedWith(std::runtime_error("first"));
            throw std::runtime_error("second");
        },
        [&](int n, const Future<int>& outcome, Nanos) {
            seen.push_back(n);
            if (n == 2) {
                EXPECT_TRUE(outcome.error());
                throw std::logic_error("decided");
            }
            return RetryStep::retryAfter(1s);
        });
    advance(1s);
    EXPECT_THROW(later.get(1s), std::logic_error);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    // A pause the scheduler no longer takes ends the operation.
    auto pending = retryAsync<int>(
        scheduler, InlineExecutor::instance(), [](int) { return Future<int>::failedWith(std::runtime_error("down")); },
        [&](int, const Future<int>&, Nanos) {
            // Shutting down inside the decision means that the pause returned next can no longer
            // be scheduled. The fixture's scheduler is unusable from here on, so this case has to
            // come last.
            scheduler.shutdown();
            return RetryStep::retryAfter(1s);
        });
    EXPECT_THROW(pending.get(1s), std::runtime_error);
}

}  // namespace
}  // namespace base::runtime
