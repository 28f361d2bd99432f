#include <gtest/gtest.h>

#include <thread>

#include "../LogCapture.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client {
namespace {

using base::runtime::Future;
using testing::LogCapture;
using namespace std::chrono_literals;

FiniteDuration ms(std::int64_t n) {
    return FiniteDuration::millis(n);
}
FiniteDuration sec(std::int64_t n) {
    return FiniteDuration::seconds(n);
}

TEST(RetryStrategyTest, ConstructionChecks) {
    struct Case {
        std::function<void()> build;
        bool ok;
    } cases[] = {
        {[] { RetryStrategy::adaptiveExponential(sec(0), 2.0); }, false},
        {[] { RetryStrategy::adaptiveExponential(ms(5), 1.0); }, false},
        {[] { RetryStrategy::adaptiveExponential(ms(5), 10.5); }, false},
        {[] { RetryStrategy::adaptiveExponential(ms(5), std::nan("")); }, false},
        {[] { RetryStrategy::adaptiveExponential(ms(5), 10.0); }, true},
        {[] { RetryStrategy::constantInterval(sec(0)); }, true},
        {[] { RetryStrategy::constantInterval(FiniteDuration::fromNanos(-1)); }, false},
        {[] { RetryStrategy::stickyCeiling(sec(0), RetryStrategy::constantInterval(ms(1))); }, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].ok) {
            EXPECT_NO_THROW(cases[i].build()) << i;
        } else {
            try {
                cases[i].build();
                ADD_FAILURE() << "case " << i << " was accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "requirement failed") << i;
            }
        }
    }
}

TEST(RetryStrategyTest, AdaptiveExponentialGrowth) {
    struct Case {
        FiniteDuration initial;
        double base;
        FiniteDuration attempt;
        FiniteDuration interval;
        FiniteDuration next;
    } cases[] = {
        {ms(5), 2.0, sec(3), ms(5), sec(3)},
        {ms(5), 2.0, ms(1), ms(5), ms(10)},
        {ms(5), 1.5, ms(0), ms(5), FiniteDuration(7500, TimeUnit::Microseconds)},
        {FiniteDuration::fromNanos(1), 1.5, ms(0), FiniteDuration::fromNanos(1), FiniteDuration::fromNanos(2)},
        {FiniteDuration::fromNanos(3), 1.5, ms(0), FiniteDuration::fromNanos(3), FiniteDuration::fromNanos(5)},
    };
    for (const auto& c : cases) {
        auto d = RetryStrategy::adaptiveExponential(c.initial, c.base)->apply(c.attempt);
        ASSERT_FALSE(d.stop);
        EXPECT_EQ(d.interval, c.interval);
        auto* next = dynamic_cast<const RetryStrategy::AdaptiveExponential*>(d.next.get());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->initialInterval(), c.next) << next->initialInterval().toString();
    }
    EXPECT_EQ(FiniteDuration(7500, TimeUnit::Microseconds).toString(), "7500 microseconds");
}

TEST(RetryStrategyTest, NestingOfTheHandler) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    auto strategy = RetryStrategy::softTimeout(
        clock->now() + 60s, clock,
        RetryStrategy::stickyCeiling(ms(40), RetryStrategy::adaptiveExponential(ms(5), 2.0)));
    std::vector<std::int64_t> intervals;
    for (int i = 0; i < 6; ++i) {
        auto d = strategy->apply(ms(0));
        ASSERT_FALSE(d.stop);
        intervals.push_back(d.interval.toNanos() / 1'000'000);
        strategy = d.next;
    }
    EXPECT_EQ(intervals, (std::vector<std::int64_t>{5, 10, 20, 40, 40, 40}));

    // Attempts that run into a 10 s time-out under a 20 s ceiling: 5 ms, 10 s, then 20 s for good.
    strategy = RetryStrategy::stickyCeiling(sec(20), RetryStrategy::adaptiveExponential(ms(5), 2.0));
    std::vector<FiniteDuration> slow;
    for (int i = 0; i < 4; ++i) {
        auto d = strategy->apply(sec(10));
        slow.push_back(d.interval);
        strategy = d.next;
    }
    EXPECT_EQ(slow, (std::vector<FiniteDuration>{ms(5), sec(10), sec(20), sec(20)}));

    // Overdue: stop without asking the inner strategy; at the deadline itself not yet.
    auto soft = RetryStrategy::softTimeout(clock->now() + 1s, clock, RetryStrategy::constantInterval(ms(1)));
    clock->advance(1s);
    EXPECT_FALSE(soft->apply(ms(0)).stop);
    clock->advance(1ns);
    auto stop = soft->apply(ms(0));
    EXPECT_TRUE(stop.stop);
    EXPECT_EQ(stop.reasonForNotRetrying, "Timeout exceeded");
}

// A strategy that allows `allowed` retries at a fixed interval, then stops.
struct Counted final : RetryStrategy {
    int allowed;
    FiniteDuration interval;
    Counted(int a, FiniteDuration i) : allowed(a), interval(i) {}
    RetryDecision apply(const FiniteDuration&) const override {
        if (allowed == 0) return RetryDecision::stopWith("Timeout exceeded");
        return RetryDecision::continueWith(interval, std::make_shared<const Counted>(allowed - 1, interval));
    }
    std::string toString() const override { return "Counted"; }
    bool equals(const RetryStrategy&) const override { return false; }
};

struct RetrierTest : ::testing::Test {
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    base::runtime::Scheduler scheduler{clock, "retry-test"};
    LogCapture logs;

    // Runs the retrier; every attempt takes `durations[n-1]` of manual time and fails (or succeeds at `successAt`).
    Future<int> run(std::shared_ptr<const RetryStrategy> strategy, std::vector<std::chrono::milliseconds> durations,
                    int successAt, std::optional<FiniteDuration> maxWait, std::exception_ptr failure, bool log = true,
                    bool retrySuccess = false) {
        auto attempts = std::make_shared<int>(0);
        auto f = Retrier::withExplicitRetryCondition<int>(
            strategy, maxWait,
            [this, durations, successAt, failure, attempts](int n) {
                *attempts = n;
                clock->advance(durations[static_cast<std::size_t>(n - 1)]);
                if (n == successAt) return Future<int>::ready(n);
                return Future<int>::failed(failure);
            },
            [retrySuccess](const Future<int>& o) -> std::optional<bool> { return o.error() ? true : retrySuccess; },
            base::runtime::InlineExecutor::instance(), scheduler, logs.logger, RetryContext{"op", log});
        // Move time on until every scheduled retry has run.
        for (int i = 0; i < 200000 && !f.isReady(); ++i) {
            clock->advance(1ms);
            scheduler.settle();
        }
        return f;
    }
};

TEST_F(RetrierTest, PausesAreTheIntervalMinusTheAttempt) {
    struct Case {
        FiniteDuration interval;
        std::chrono::milliseconds attempt;
        std::optional<FiniteDuration> maxWait;
        std::string line;
    } cases[] = {
        {ms(5), 2ms, std::nullopt, ") in 3 ms..."},
        {ms(5), 10ms, std::nullopt, ") in 0 ms..."},
        {sec(20), 1000ms, sec(10), ") in 10000 ms..."},
    };
    auto failure = std::make_exception_ptr(HttpUtils::RetriableErrorResponseException("busy"));
    for (const auto& c : cases) {
        LogCapture fresh;
        logs.logger = fresh.logger;
        auto f = run(std::make_shared<const Counted>(1, c.interval), {c.attempt, c.attempt}, 2, c.maxWait, failure);
        ASSERT_TRUE(f.isReady());
        EXPECT_EQ(f.get(), 2);
        EXPECT_TRUE(fresh.has("warning Retry #1 for op (previous result: Failure(")) << fresh.text();
        EXPECT_TRUE(fresh.has(c.line)) << fresh.text();
    }
}

TEST_F(RetrierTest, StopAfterFailureAndAfterSuccess) {
    auto failure = std::make_exception_ptr(std::runtime_error("fourth"));
    // Four attempts spread over 37.9 s, the strategy stops after the fourth.
    std::vector<std::chrono::milliseconds> d = {10000ms, 10000ms, 10000ms, 7900ms};
    auto f = run(std::make_shared<const Counted>(3, ms(0)), d, 0, std::nullopt, failure);
    ASSERT_TRUE(f.isReady());
    EXPECT_EQ(f.error(), failure);
    EXPECT_TRUE(logs.has("error Run out of retries for op after 4 attempt(s) and 37 sec elapsed time..."))
        << logs.text();

    LogCapture second;
    logs.logger = second.logger;
    auto g = run(std::make_shared<const Counted>(3, ms(0)), d, 4, std::nullopt, failure, false, true);
    ASSERT_TRUE(g.isReady());
    try {
        g.get();
        ADD_FAILURE();
    } catch (const Retrier::NoMoreAttemptsException& e) {
        EXPECT_EQ(e.message(), "Timeout exceeded after 4 attempt(s) and 37 sec elapsed time. Last result: Success(4)");
    }
    EXPECT_TRUE(second.has("error Expired with failure with reason Timeout exceeded"));
    EXPECT_FALSE(second.has("Retry #"));  // attempt logging off
}

TEST_F(RetrierTest, ConditionsOfTheTable) {
    struct Case {
        std::exception_ptr error;
        std::optional<bool> expected;
    } cases[] = {
        {std::make_exception_ptr(HttpUtils::RetriableErrorResponseException("x")), true},
        {std::make_exception_ptr(base::http::ConnectError("refused")), true},
        {std::make_exception_ptr(base::http::TimeoutError("idle")), true},
        {std::make_exception_ptr(base::http::ProtocolError("broken body")), true},
        {std::make_exception_ptr(BufferOverflowException("full")), true},
        {std::make_exception_ptr(std::logic_error("Substream Source cannot be materialized more than once")), true},
        {std::make_exception_ptr(std::logic_error("something else")), std::nullopt},
        {std::make_exception_ptr(base::http::TlsError("pinning")), std::nullopt},
        {std::make_exception_ptr(std::runtime_error("plain")), std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Retrier::failedWithRetriableHttpFailure(cases[i].error), cases[i].expected) << i;
    }
    EXPECT_EQ(Retrier::failedWithRetriableHttpException<int>()(Future<int>::ready(1)), std::nullopt);
    EXPECT_FALSE(Retrier::failedWithNonFatalFailure(nullptr));
}

TEST_F(RetrierTest, BufferOverflowAsksToSlowDown) {
    auto f = run(std::make_shared<const Counted>(1, ms(1)), {0ms, 0ms}, 2, std::nullopt,
                 std::make_exception_ptr(BufferOverflowException("full")));
    ASSERT_TRUE(f.isReady());
    EXPECT_TRUE(logs.has("(previous result: Please slow down. Exceeded configured max-open-requests value"))
        << logs.text();
}

TEST_F(RetrierTest, NonRetriableFailureEndsAtOnce) {
    int calls = 0;
    auto failure = std::make_exception_ptr(std::runtime_error("no"));
    auto f = Retrier::withExplicitRetryCondition<int>(
        RetryStrategy::constantInterval(ms(1)), std::nullopt,
        [&](int) {
            ++calls;
            return Future<int>::failed(failure);
        },
        Retrier::failedWithRetriableHttpException<int>(), base::runtime::InlineExecutor::instance(), scheduler,
        logs.logger, RetryContext{"op", true});
    ASSERT_TRUE(f.isReady());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logs.has("error Non-retriable attempt failed"));
}

}  // namespace
}  // namespace ostrel::platform::data::client
