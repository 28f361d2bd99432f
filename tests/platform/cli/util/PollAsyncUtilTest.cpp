#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/util/PollAsyncUtil.h"
#include "support/SleepRecordingClock.h"

namespace {

using ostrel::platform::cli::AsynchronousPollFailedException;
using ostrel::platform::cli::AsynchronousPollTimeoutException;
using ostrel::platform::cli::PollAsyncUtil;
using Strategy = PollAsyncUtil::RetryStrategy;

struct Operation {
    int polls = 0;
    std::string status = "running";
};
std::ostream& operator<<(std::ostream& out, const Operation& op) {
    return out << "status: " << op.status;
}

// The service reports "after" once it has been asked `n` times.
PollAsyncUtil::Poll<Operation> becomes(const std::string& after, int n) {
    return [after, n](const Operation& previous) {
        Operation next{previous.polls + 1, previous.status};
        if (next.polls >= n) next.status = after;
        return next;
    };
}
const PollAsyncUtil::Test<Operation> isDone = [](const Operation& op) { return op.status == "done"; };
const PollAsyncUtil::Test<Operation> isFailed = [](const Operation& op) { return op.status == "failed"; };

std::vector<long> seconds(const qev::test::SleepRecordingClock& clock) {
    std::vector<long> out;
    for (auto sleep : clock.sleeps()) out.push_back(static_cast<long>(sleep.count() / 1000));
    return out;
}

TEST(PollAsyncUtilTest, BoundedForm) {
    struct Case {
        int bound;
        int interval;
        Strategy strategy;
        std::string after;
        int turnsAfter;
        std::vector<long> sleeps;
        std::string outcome;  // "done", or the failure's message
    };
    const std::vector<Case> cases = {
        {3,
         10,
         Strategy::CONSTANT_TIME,
         "never",
         1,
         {10, 10, 10},
         "Asynchronous operation polling timed out after 30 s"},
        {3, 5, Strategy::DOUBLE_TIME, "never", 1, {5, 10, 20}, "Asynchronous operation polling timed out after 35 s"},
        {0, 10, Strategy::CONSTANT_TIME, "done", 1, {}, "Asynchronous operation polling timed out after 0 s"},
        {3, 10, Strategy::CONSTANT_TIME, "done", 3, {10, 10, 10}, "done"},
        {5, 1, Strategy::CONSTANT_TIME, "failed", 2, {1, 1}, "Asynchronous operation failed: status: failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        qev::test::SleepRecordingClock clock;
        std::string outcome;
        try {
            outcome = PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{}, becomes(c.after, c.turnsAfter), isDone,
                                                             isFailed, c.bound, c.interval, c.strategy)
                          .status;
        } catch (const AsynchronousPollTimeoutException& e) {
            outcome = e.what();
        } catch (const AsynchronousPollFailedException& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(seconds(clock), c.sleeps);
    }
}

TEST(PollAsyncUtilTest, InitialStateDecidesAtOnce) {
    qev::test::SleepRecordingClock clock;
    int polls = 0;
    auto poll = [&](const Operation& op) {
        ++polls;
        return op;
    };
    EXPECT_EQ(PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{0, "done"}, poll, isDone, isFailed, 10,
                                                     Strategy::CONSTANT_TIME)
                  .status,
              "done");
    EXPECT_THROW(PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{0, "failed"}, poll, isDone, isFailed, 10,
                                                        Strategy::CONSTANT_TIME),
                 AsynchronousPollFailedException);
    // Done and failed at once: the open-ended form returns it, the bounded form fails.
    const auto both = [](const Operation&) { return true; };
    EXPECT_NO_THROW(
        PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{}, poll, both, both, 10, Strategy::CONSTANT_TIME));
    EXPECT_THROW(
        PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{}, poll, both, both, 3, 10, Strategy::CONSTANT_TIME),
        AsynchronousPollFailedException);
    EXPECT_EQ(polls, 0);
    EXPECT_TRUE(clock.sleeps().empty());
}

// The wait lasts the time asked: the last sleep is what remains, the state after it is polled, and the time-out names
// the seconds slept.
TEST(PollAsyncUtilTest, OpenEndedFormSleepsUntilTheDeadlineAndNamesTheTimeSlept) {
    struct Case {
        int interval;
        int deadline;
        std::vector<long> sleeps;
        int polls;
    };
    for (const auto& c : std::vector<Case>{
             {10, 15, {10, 5}, 2}, {10, 30, {10, 10, 10}, 3}, {10, 5, {5}, 1}, {30, 12, {12}, 1}, {10, 0, {}, 0}}) {
        qev::test::SleepRecordingClock clock;
        int polls = 0;
        const auto poll = [&polls](const Operation& op) {
            ++polls;
            return op;
        };
        try {
            PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{}, poll, isDone, isFailed, c.interval,
                                                   Strategy::CONSTANT_TIME, std::chrono::seconds(c.deadline));
            ADD_FAILURE() << "no time-out";
        } catch (const AsynchronousPollTimeoutException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Asynchronous operation polling timed out after " + std::to_string(c.deadline) + " s");
            EXPECT_EQ(e.seconds(), c.deadline);
        }
        EXPECT_EQ(seconds(clock), c.sleeps) << c.deadline;
        EXPECT_EQ(polls, c.polls) << c.deadline;
    }
}

TEST(PollAsyncUtilTest, OpenEndedFormDoublesUpToItsCapAndStopsAtTheDeadline) {
    qev::test::SleepRecordingClock clock;
    EXPECT_EQ(PollAsyncUtil::pollAsyncAPI<Operation>(clock, Operation{}, becomes("done", 4), isDone, isFailed, 1,
                                                     Strategy::DOUBLE_TIME)
                  .polls,
              4);
    EXPECT_EQ(seconds(clock), (std::vector<long>{1, 2, 4, 8}));

    qev::test::SleepRecordingClock forever;
    try {
        PollAsyncUtil::pollAsyncAPI<Operation>(forever, Operation{}, becomes("never", 1), isDone, isFailed, 1,
                                               Strategy::DOUBLE_TIME, std::chrono::seconds(3600));
        FAIL() << "no time-out";
    } catch (const AsynchronousPollTimeoutException& e) {
        EXPECT_EQ(std::string(e.what()), "Asynchronous operation polling timed out after 3600 s");
    }
    const auto sleeps = seconds(forever);
    // 1, 2, ... 256, then 300 s at most, and the last what remains of the deadline.
    EXPECT_EQ(sleeps.back(), 89);
    EXPECT_EQ(sleeps[sleeps.size() - 2], 300);
    EXPECT_EQ(PollAsyncUtil::getTimeInterval(1'500'000'000, Strategy::DOUBLE_TIME), 1'500'000'000);
}

}  // namespace
