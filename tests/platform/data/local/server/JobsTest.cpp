/*
 * Checks how Jobs runs submitted work and keeps its outcome under an id until a retention time has
 * passed. Most tests replace both sources of chance: HeldExecutor keeps tasks queued until runAll,
 * and a manual clock moves only when advanced. get() then has three outcomes to tell apart: empty
 * while the job runs, a value or exception once it is finished, and NoSuchElementException for an
 * unknown or evicted id. The last test uses the default setup with real threads.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <future>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/utils/Jobs.h"

namespace {

using namespace ostrel::platform::data::local;
using common::server::utils::Jobs;

// Holds the submitted tasks until the test runs them, so that "still running" is a state the test controls.
class HeldExecutor final : public base::runtime::Executor {
public:
    void execute(base::runtime::Task task) override { tasks_.push_back(std::move(task)); }
    // Each task is taken off the queue before it runs, so a task that submits another is fine: the
    // new one runs in the same call.
    void runAll() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

private:
    std::deque<base::runtime::Task> tasks_;
};

TEST(JobsTest, States) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    HeldExecutor executor;
    // Jobs gets a bare pointer to the executor, which is therefore declared first and outlives it.
    Jobs<std::string> jobs(std::chrono::hours(1), clock, &executor);

    const auto done = jobs.submit([] { return std::string("value"); }, Jobs<std::string>::getJobId());
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    const auto failed = jobs.submit([]() -> std::string { throw std::runtime_error("job broke"); }, "failing");
    EXPECT_EQ(failed, "failing");
    EXPECT_FALSE(jobs.get(done));  // running
    EXPECT_FALSE(jobs.get(failed));

    executor.runAll();
    for (int i = 0; i < 2; ++i) {  // the outcome stays readable
        const auto value = jobs.get(done);
        ASSERT_TRUE(value);
        EXPECT_EQ(std::get<std::string>(*value), "value");
        const auto failure = jobs.get(failed);
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(std::get<std::exception_ptr>(*failure));
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "job broke");
        }
    }
    try {
        jobs.get("never-submitted");
        ADD_FAILURE();
    } catch (const common::NoSuchElementException& error) {
        EXPECT_STREQ(error.what(), "");
    }
}

TEST(JobsTest, FinishedJobsAreEvictedAfterTheRetention) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    HeldExecutor executor;
    Jobs<int> jobs(std::chrono::minutes(10), clock, &executor);
    jobs.submit([] { return 1; }, "early");
    executor.runAll();
    clock->advance(std::chrono::minutes(5));
    jobs.submit([] { return 2; }, "late");
    jobs.submit([] { return 3; }, "running");
    executor.runAll();
    // Reusing the id drops the finished result 3, so the id counts as running again.
    jobs.submit([] { return 4; }, "running");  // replaced by a job that has not finished
    // "early" finished at minute 0 and "late" at minute 5, with 10 minutes of retention. One
    // millisecond before minute 10 "early" is still readable; at minute 10 exactly it is gone,
    // while "late" is only 5 minutes old.
    clock->advance(std::chrono::minutes(5) - std::chrono::milliseconds(1));
    EXPECT_TRUE(jobs.get("early"));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_THROW(jobs.get("early"), common::NoSuchElementException);
    EXPECT_TRUE(jobs.get("late"));
    clock->advance(std::chrono::hours(2));
    EXPECT_THROW(jobs.get("late"), common::NoSuchElementException);
    EXPECT_FALSE(jobs.get("running"));  // a running job is never evicted
    executor.runAll();
    EXPECT_EQ(std::get<int>(*jobs.get("running")), 4);
}

TEST(JobsTest, JobIdsAreFreshUuids) {
    // The fixed 4 and the [89ab] are the version and variant digits of a random UUID.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const auto id = Jobs<int>::getJobId();
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST(JobsTest, RunsOnTheBackgroundPool) {
    Jobs<int> jobs;
    std::promise<void> gate;
    // The shared future is copied into the job, which blocks on it. The check below thus finds the
    // job unfinished however fast the pool is.
    auto opened = gate.get_future().share();
    const auto id = jobs.submit(
        [opened] {
            opened.wait();
            return 5;
        },
        Jobs<int>::getJobId());
    EXPECT_FALSE(jobs.get(id));
    gate.set_value();
    while (!jobs.get(id)) std::this_thread::yield();
    EXPECT_EQ(std::get<int>(*jobs.get(id)), 5);
}

}  // namespace
