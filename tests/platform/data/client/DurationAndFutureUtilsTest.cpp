/*
 * Checks how duration text and chrono lengths become durations, and how the future helpers settle
 * on a single outcome. The parsing tests are tables of input and expected nanoseconds. The future
 * tests share a fixture whose Runtime reads a ManualClock, so a timeout under test passes when
 * advance() moves that clock, not while the test waits. Failures are compared by message through
 * messageOf().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/data/client/utils/DurationUtils.h"
#include "platform/data/client/utils/FutureUtils.h"

namespace ostrel::platform::data::client {
namespace {

using namespace std::chrono_literals;
using base::runtime::ManualClock;
using base::runtime::Runtime;
using base::runtime::RuntimeOptions;

// Spaces are ignored wherever they stand, even between digits, so " 1 0 s " is 10 seconds. A
// fraction scales the unit: 1.5 h is 1.5 * 3,600,000,000,000 = 5,400,000,000,000 ns. In the micro
// sign row the hex escape ends before the s, since s is no hex digit.
TEST(DurationUtilsTest, ParsesLengthsUnitsAndInfinities) {
    struct Case {
        const char* text;
        std::int64_t nanos;
    } cases[] = {
        {"10 minutes", 600'000'000'000},
        {"90s", 90'000'000'000},
        {"1 d", 86'400'000'000'000},
        {"2days", 172'800'000'000'000},
        {"3 hrs", 10'800'000'000'000},
        {"1hr", 3'600'000'000'000},
        {"1 h", 3'600'000'000'000},
        {"5 mins", 300'000'000'000},
        {"5m", 300'000'000'000},
        {"1 sec", 1'000'000'000},
        {"2 seconds", 2'000'000'000},
        {"250 ms", 250'000'000},
        {"3 millis", 3'000'000},
        {"7 \xC2\xB5s", 7'000},
        {"4 micros", 4'000},
        {"9 ns", 9},
        {"2 nanoseconds", 2},
        {"1.5 h", 5'400'000'000'000},
        {" 1 0 s ", 10'000'000'000},
        {"-5 s", -5'000'000'000},
    };
    for (auto& c : cases) {
        auto d = DurationUtils::parse(c.text);
        EXPECT_TRUE(d.isFinite()) << c.text;
        EXPECT_EQ(d.nanos, c.nanos) << c.text;
    }
    // Infinities are told apart by kind; their nanos carry no checked meaning.
    for (auto inf : {"Inf", "PlusInf", "+Inf"}) EXPECT_EQ(DurationUtils::parse(inf).kind, Duration::Kind::PlusInf);
    for (auto inf : {"MinusInf", "-Inf"}) EXPECT_EQ(DurationUtils::parse(inf).kind, Duration::Kind::MinusInf);
    // A number needs a unit and a unit needs a number, so "10" and "ds" both fail. The unit must
    // match as a whole: d and s are units, yet "5 ds" is refused. "infinite" is not one of the
    // spellings of infinity.
    for (std::string bad : {"abc", "infinite", "10", "ten seconds", "1.2.3 s", "ds", "5 ds"}) {
        try {
            DurationUtils::parse(bad);
            // Without this a bad text that parsed would pass unnoticed; ADD_FAILURE records it and
            // lets the remaining texts run.
            ADD_FAILURE() << bad;
        } catch (const DurationFormatException& e) {
            EXPECT_EQ(std::string(e.what()), "format error " + bad);
        }
    }
}

// The unit chosen is the largest that divides the length without remainder: 120 seconds become 2
// minutes, while 90 seconds are no whole number of minutes and stay seconds.
TEST(DurationUtilsTest, FiniteDurationsTakeTheLargestExactUnit) {
    EXPECT_EQ(DurationUtils::asFiniteDuration(90s).toString(), "90 seconds");
    EXPECT_EQ(DurationUtils::asFiniteDuration(2min).toString(), "2 minutes");
    EXPECT_EQ(DurationUtils::asFiniteDuration(250us).toString(), "250 microseconds");
    EXPECT_EQ(DurationUtils::asFiniteDuration(1s).toString(), "1 second");
    // The two arguments are added: -2 s plus 500,000,000 ns is -1.5 s, which is no whole number of
    // seconds and so prints in milliseconds.
    EXPECT_EQ(DurationUtils::asFiniteDuration(-2, 500'000'000).toString(), "-1500 milliseconds");
    EXPECT_THROW(DurationUtils::asFiniteDuration(Duration{Duration::Kind::PlusInf, 0}), std::invalid_argument);
    // 2^40 seconds are about 1.1e21 ns, far above the 9.2e18 that a signed 64-bit count can hold.
    EXPECT_THROW(DurationUtils::asFiniteDuration(std::int64_t{1} << 40, 0), std::overflow_error);
    EXPECT_EQ(FiniteDuration::minutes(5), FiniteDuration::seconds(300));  // equal lengths, units kept
    EXPECT_EQ(FiniteDuration::minutes(5).toString(), "5 minutes");
}

// The clock must stay declared before the runtime: members are initialised in declaration order,
// and the runtime's options take the clock.
struct FutureUtilsTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime runtime{RuntimeOptions{"qev", clock, 2}};

    // The clock moves first, so that settle() deals with the timers that the new time has made
    // due.
    void advance(std::chrono::nanoseconds d) {
        clock->advance(d);
        runtime.scheduler().settle();
    }
    // A future that succeeds yields "no failure", so the caller's comparison fails with a readable
    // text.
    static std::string messageOf(const Future<int>& f) {
        try {
            f.get(1h);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(FutureUtilsTest, AnEarlyValueWinsAndNeedsNoCleanup) {
    std::atomic<int> cleaned{0};
    auto r = FutureUtils::withTimeoutWithCleanup<int>(
        FiniteDuration::seconds(30), "GET /x", [] { return Future<int>::ready(5); }, [&](const int&) { ++cleaned; },
        runtime);
    EXPECT_EQ(r.get(1h), 5);
    // Moving to the full limit shows that the expired timeout does not send a value already
    // delivered to cleanup.
    advance(30s);
    EXPECT_EQ(cleaned, 0);
}

TEST_F(FutureUtilsTest, ALateValueGoesToCleanupExactlyOnceAndALateFailureIsDropped) {
    std::atomic<int> cleaned{0};
    Promise<int> late;
    // Lets the test wait for the cleanup before it reads the sum. The handler therefore adds first
    // and signals second.
    Promise<base::runtime::Unit> cleanedUp;
    auto r = FutureUtils::withTimeoutWithCleanup<int>(
        FiniteDuration::seconds(30), "GET https://example.test/a", [&] { return late.future(); },
        [&](const int& v) {
            cleaned += v;
            cleanedUp.setValue({});
        },
        runtime);
    // The timeout has to win before the value is set; otherwise 7 would be the result and not a
    // late value.
    advance(30s);
    EXPECT_EQ(messageOf(r), "Future timed out after 30 seconds!, GET https://example.test/a");
    late.setValue(7);
    cleanedUp.future().get(1h);
    EXPECT_EQ(cleaned, 7);

    Promise<int> failing;
    auto r2 = FutureUtils::withTimeoutWithCleanup<int>(
        FiniteDuration::seconds(1), "d", [&] { return failing.future(); }, [&](const int&) { ++cleaned; }, runtime);
    advance(1s);
    EXPECT_EQ(messageOf(r2), "Future timed out after 1 second!, d");
    // A failure carries no value to clean up, so the sum stays at 7.
    failing.fail(std::runtime_error("late failure"));
    EXPECT_EQ(cleaned, 7);

    Promise<int> pending;
    auto r3 = FutureUtils::withTimeoutWithCleanup<int>(
        FiniteDuration::seconds(0), "now", [&] { return pending.future(); }, [](const int&) {}, runtime);
    // A limit of zero expires without any move of the clock.
    EXPECT_EQ(messageOf(r3), "Future timed out after 0 seconds!, now");
}

TEST_F(FutureUtilsTest, FirstCompletedOfTakesOneOutcome) {
    // An empty list is reported through a future that has already failed, not by a throw from the
    // call itself.
    auto none = FutureUtils::firstCompletedOf<int>({}, runtime.defaultExecutor());
    ASSERT_TRUE(none.isReady());
    EXPECT_THROW(std::rethrow_exception(none.error()), std::invalid_argument);
    EXPECT_EQ(messageOf(none), "firstCompletedOf needs at least one future");

    // Either thread may come first, so both values are right; the rounds give the race several
    // chances to go each way. The joins keep both promises alive until their threads are done with
    // them.
    for (int round = 0; round < 20; ++round) {
        Promise<int> a, b;
        auto first = FutureUtils::firstCompletedOf<int>({a.future(), b.future()}, runtime.defaultExecutor());
        std::thread ta([&] { a.setValue(1); });
        std::thread tb([&] { b.setValue(2); });
        ta.join();
        tb.join();
        auto v = first.get(1h);
        EXPECT_TRUE(v == 1 || v == 2);
    }
}

TEST_F(FutureUtilsTest, AugmentedContinuationsSeeSuccessAndFailure) {
    // The continuation receives the completed future itself, so it has to look at error() before
    // it asks for the value.
    auto describe = [](const Future<int>& f) { return f.error() ? std::string("failed") : std::to_string(f.get()); };
    auto& ex = runtime.defaultExecutor();
    EXPECT_EQ(Futures::augmentedMapTry(Future<int>::ready(3), describe, ex).get(1h), "3");
    EXPECT_EQ(Futures::augmentedMapTry(Future<int>::failedWith(std::runtime_error("x")), describe, ex).get(1h),
              "failed");
    // The explicit return type is needed: a body that only throws would be deduced as void.
    auto raising = Futures::augmentedMapTry(
        Future<int>::ready(1), [](const Future<int>&) -> int { throw std::runtime_error("raised"); }, ex);
    EXPECT_EQ(messageOf(raising), "raised");
    // Here the continuation returns a future, and that future's value becomes the result: 10 after
    // a failure, 20 after a success.
    auto chained = Futures::augmentedTransformWith(
        Future<int>::failedWith(std::runtime_error("x")),
        [](const Future<int>& f) { return Future<int>::ready(f.error() ? 10 : 20); }, ex);
    EXPECT_EQ(chained.get(1h), 10);
}

}  // namespace
}  // namespace ostrel::platform::data::client
