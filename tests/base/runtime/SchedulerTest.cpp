#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <future>
#include <thread>
#include <vector>

#include "base/runtime/Scheduler.h"
#include "base/runtime/ThreadName.h"
#include "base/runtime/ThreadPool.h"

namespace base::runtime {
namespace {

using namespace std::chrono_literals;

struct SchedulerTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Scheduler scheduler{clock, "test-scheduler"};

    void advance(Nanos d) {
        clock->advance(d);
        scheduler.settle();
    }
};

TEST_F(SchedulerTest, OneShotTaskRunsWhenItsDelayHasPassed) {
    std::atomic<int> runs{0};
    scheduler.scheduleOnce(10s, [&] { ++runs; });
    advance(9s);
    EXPECT_EQ(runs, 0);
    advance(1s);
    EXPECT_EQ(runs, 1);
    advance(1h);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, TasksRunInOrderOfTheirDeadlines) {
    std::vector<int> order;
    scheduler.scheduleOnce(3s, [&] { order.push_back(3); });
    scheduler.scheduleOnce(1s, [&] { order.push_back(1); });
    scheduler.scheduleOnce(2s, [&] { order.push_back(2); });
    advance(5s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, FixedRateCatchesUpAndFixedDelayDoesNot) {
    std::atomic<int> rate{0}, delay{0};
    scheduler.scheduleAtFixedRate(1s, 1s, [&] { ++rate; });
    scheduler.scheduleWithFixedDelay(1s, 1s, [&] { ++delay; });
    advance(1s);
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(delay, 1);
    advance(3s);  // one jump over three periods
    EXPECT_EQ(rate, 4);
    EXPECT_EQ(delay, 2);
}

TEST_F(SchedulerTest, CancelledTasksNeverRun) {
    std::atomic<int> once{0}, periodic{0};
    scheduler.scheduleOnce(1s, [&] { ++once; });
    auto b = scheduler.scheduleAtFixedRate(1s, 1s, [&] { ++periodic; });
    advance(2s);
    EXPECT_EQ(periodic, 2);
    EXPECT_TRUE(b.cancel());
    EXPECT_FALSE(b.cancel());
    advance(5s);
    EXPECT_EQ(periodic, 2);
    EXPECT_EQ(once, 1);

    auto c = scheduler.scheduleOnce(1s, [&] { ++once; });
    c.cancel();
    advance(2s);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(SchedulerTest, ACancelledTaskLeavesTheQueueAtOnceAndTheOthersKeepTheirTimes) {
    std::vector<int> order;
    auto held = std::make_shared<int>(0);
    scheduler.scheduleOnce(1s, [&] { order.push_back(1); });
    auto far = scheduler.scheduleOnce(1h, [held] {});
    auto periodic = scheduler.scheduleAtFixedRate(1s, 1s, [held] {});
    scheduler.scheduleOnce(3s, [&] { order.push_back(3); });  // behind the earliest: no wake needed
    scheduler.scheduleOnce(2s, [&] { order.push_back(2); });
    advance(1s);
    EXPECT_EQ(held.use_count(), 3);
    EXPECT_TRUE(far.cancel());
    EXPECT_TRUE(periodic.cancel());
    EXPECT_EQ(held.use_count(), 1);  // released without waiting for the deadlines
    EXPECT_EQ(scheduler.pending(), 2u);
    advance(2s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(SchedulerTest, TasksAddedAfterACancelledEarliestOneRunAtTheirOwnTimes) {
    std::vector<int> order;
    auto first = scheduler.scheduleOnce(10s, [&] { order.push_back(10); });
    advance(1s);                                                // the thread now sleeps until the 10 s deadline
    first.cancel();                                             // which it keeps
    scheduler.scheduleOnce(19s, [&] { order.push_back(20); });  // later than that deadline
    scheduler.scheduleOnce(4s, [&] { order.push_back(5); });    // earlier than it
    advance(4s);
    EXPECT_EQ(order, (std::vector<int>{5}));
    advance(5s);
    EXPECT_EQ(order, (std::vector<int>{5}));
    advance(10s);
    EXPECT_EQ(order, (std::vector<int>{5, 20}));
}

TEST_F(SchedulerTest, ATaskWhoseCapturesScheduleWhenReleasedCanBeCancelled) {
    std::atomic<int> runs{0};
    struct OnRelease {
        std::function<void()> f;
        ~OnRelease() {
            if (f) f();
        }
    };
    auto release = std::make_shared<OnRelease>();
    release->f = [&] { scheduler.scheduleOnce(1s, [&] { ++runs; }); };
    auto task = scheduler.scheduleOnce(1h, [release] {});
    release.reset();
    EXPECT_TRUE(task.cancel());  // the capture's destructor schedules: it must not run under the queue's lock
    advance(1s);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, APeriodicTaskThatThrowsStops) {
    std::atomic<int> runs{0};
    scheduler.scheduleAtFixedRate(1s, 1s, [&] {
        ++runs;
        throw std::runtime_error("boom");
    });
    advance(1s);
    advance(1s);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, TasksCanRunOnAPoolAndThreadsCarryTheirNames) {
    ThreadPool pool("worker", 2);
    std::promise<std::string> name;
    scheduler.scheduleOnce(
        1s, [&] { name.set_value(currentThreadName()); }, &pool);
    advance(1s);
    EXPECT_EQ(name.get_future().get(), "worker-1");

    std::promise<std::string> own;
    scheduler.scheduleOnce(0s, [&] { own.set_value(currentThreadName()); });
    EXPECT_EQ(own.get_future().get(), "test-scheduler");
}

TEST_F(SchedulerTest, ShutdownDropsPendingTasksAndRefusesNewOnes) {
    std::atomic<int> runs{0};
    scheduler.scheduleOnce(1s, [&] { ++runs; });
    scheduler.shutdown();
    clock->advance(2s);
    EXPECT_EQ(runs, 0);
    EXPECT_THROW(scheduler.scheduleOnce(1s, [] {}), std::runtime_error);
}

TEST(ManualClockTest, SleepersWakeOnlyWhenTimeIsAdvanced) {
    ManualClock clock;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.sleepFor(5s);
        woke = true;
    });
    clock.awaitWaiters(1);
    clock.advance(4s);
    EXPECT_FALSE(woke);
    clock.advance(1s);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.waiters(), 0u);
}

TEST(ManualClockTest, WallTimeCanBeSetWithoutMovingMonotonicTime) {
    ManualClock clock(WallTime(1000s));
    auto steady = clock.now();
    clock.advance(5s);
    EXPECT_EQ(clock.wallNow(), WallTime(1005s));
    clock.setWallTime(WallTime(50s));
    EXPECT_EQ(clock.wallNow(), WallTime(50s));
    EXPECT_EQ(clock.now(), steady + 5s);
}

TEST(ThreadPoolTest, StartsThreadsOnlyForWorkUpToItsLimit) {
    ThreadPool pool("lazy", 3);
    EXPECT_EQ(pool.startedThreads(), 0u);
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;
    bool release = false;
    for (int i = 0; i < 6; ++i) {
        pool.execute([&] {
            std::unique_lock lock(m);
            ++entered;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
    }
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered == 3; });
        EXPECT_EQ(pool.startedThreads(), 3u);
        release = true;
        cv.notify_all();
    }
    pool.shutdown();
    pool.join();
    EXPECT_EQ(entered, 6);  // queued tasks still ran after shutdown
    EXPECT_THROW(pool.execute([] {}), std::runtime_error);
}

// Threads queue tasks at once into a pool whose workers start as the tasks come, each made outside the pool's lock:
// the limit holds, every task runs once, and joining waits for every thread the pool made.
TEST(ThreadPoolTest, TasksQueuedFromManyThreadsAtOnceKeepTheLimit) {
    constexpr int Threads = 8;
    constexpr int Tasks = 200;
    constexpr std::size_t Limit = 5;
    std::atomic<int> ran{0};
    {
        ThreadPool pool("crowd", Limit);
        std::vector<std::thread> queuing;
        for (int t = 0; t < Threads; ++t) {
            queuing.emplace_back([&] {
                for (int i = 0; i < Tasks; ++i) pool.execute([&] { ++ran; });
            });
        }
        for (auto& thread : queuing) thread.join();
        EXPECT_LE(pool.startedThreads(), Limit);
        pool.shutdown();
        pool.join();
    }
    EXPECT_EQ(ran.load(), Threads * Tasks);
}

// Workers started ahead take the first tasks, however soon those come: no further thread starts for them. The limit
// holds for them too, and a pool shut down starts none.
TEST(ThreadPoolTest, WorkersStartedAheadTakeTheFirstTasks) {
    ThreadPool pool("ahead", 3);
    pool.startWorkers(2);
    EXPECT_EQ(pool.startedThreads(), 2u);
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;
    for (int i = 0; i < 2; ++i) {
        pool.execute([&] {
            std::unique_lock lock(m);
            ++entered;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered == 2; });
        });
    }
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered == 2; }));
    }
    EXPECT_EQ(pool.startedThreads(), 2u);
    pool.startWorkers(10);
    EXPECT_EQ(pool.startedThreads(), 3u);
    pool.shutdown();
    pool.join();
    pool.startWorkers(1);
    EXPECT_EQ(pool.startedThreads(), 0u);
}

// Idle workers are woken for new tasks: each round needs all of them at once, from a pool whose workers went idle
// after the round before. A pool shut down while its workers wait for work ends them.
TEST(ThreadPoolTest, IdleWorkersAreWokenForEveryRound) {
    constexpr int Workers = 4;
    ThreadPool pool("rounds", Workers);
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;  // over all rounds
    for (int round = 0; round < 50; ++round) {
        const int all = (round + 1) * Workers;
        for (int i = 0; i < Workers; ++i) {
            pool.execute([&, all] {
                std::unique_lock lock(m);
                ++entered;
                cv.notify_all();
                cv.wait(lock, [&] { return entered >= all; });
            });
        }
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered == all; }))
            << "round " << round << ": " << entered - all + Workers << " of " << Workers << " tasks ran";
        // Each task leaves once all of its round have entered; the next round starts while they may still leave.
    }
    EXPECT_EQ(pool.startedThreads(), static_cast<std::size_t>(Workers));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // every worker waits for work now
    pool.shutdown();
    pool.join();
    EXPECT_EQ(pool.startedThreads(), 0u);
}

// A worker that queues tasks in a burst and waits until they all run at once with it has them run by the other
// workers, round after round: a woken worker whose task a busy one took first is there for the next task, and the
// tasks beyond the workers coming start threads up to the limit.
TEST(ThreadPoolTest, TasksQueuedByAWorkerThatWaitsForThemAllRun) {
    constexpr int Queued = 3;
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;  // over all rounds
    // Declared after what its tasks use, so that it ends (its workers joined) before those do.
    ThreadPool pool("burst", 2 * Queued);
    for (int round = 0; round < 50; ++round) {
        const int all = (round + 1) * (Queued + 1);
        // Enters, then waits until every task of the round has entered.
        auto meet = [&, all] {
            std::unique_lock lock(m);
            ++entered;
            cv.notify_all();
            return cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered >= all; });
        };
        std::promise<bool> met;
        pool.execute([&] {
            for (int i = 0; i < Queued; ++i) pool.execute([meet] { meet(); });
            met.set_value(meet());
        });
        ASSERT_TRUE(met.get_future().get()) << "round " << round;
    }
    EXPECT_LE(pool.startedThreads(), static_cast<std::size_t>(2 * Queued));
}

// A task queued by a worker whose task ends next runs on that worker after its task, and starts or wakes no other
// worker; only for a task of its own pool, and only for the first such task.
TEST(ThreadPoolTest, ATaskQueuedAsAWorkersTaskEndsRunsOnThatWorker) {
    struct Case {
        const char* name;
        bool endsNext;
        bool otherPool;
        int queued;  // tasks the worker queues
        std::size_t started;
        std::optional<bool> allOnTheWorker;  // unset: either way
    };
    const Case cases[] = {
        {"ends next", true, false, 1, 1, true},
        {"no scope", false, false, 1, 2, std::nullopt},
        {"another pool", true, true, 1, 1, false},
        {"only the first", true, false, 2, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::thread::id> ranOn;
        std::thread::id worker;
        ThreadPool other("other", 1);
        ThreadPool pool("ends", 4);
        auto record = [&] {
            std::lock_guard lock(m);
            ranOn.push_back(std::this_thread::get_id());
            cv.notify_all();
        };
        pool.execute([&] {
            {
                std::lock_guard lock(m);
                worker = std::this_thread::get_id();
            }
            std::optional<ThreadPool::TaskEndsNext> endsNext;
            if (c.endsNext) endsNext.emplace();
            for (int i = 0; i < c.queued; ++i) (c.otherPool ? other : pool).execute(record);
        });
        {
            std::unique_lock lock(m);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10),
                                    [&] { return ranOn.size() == static_cast<std::size_t>(c.queued); }));
            if (c.allOnTheWorker) {
                EXPECT_EQ(std::all_of(ranOn.begin(), ranOn.end(), [&](std::thread::id id) { return id == worker; }),
                          *c.allOnTheWorker);
            }
        }
        EXPECT_EQ(pool.startedThreads(), c.started);
        pool.shutdown();
        pool.join();
        other.shutdown();
        other.join();
    }
}

#if defined(__linux__) && defined(SCHED_BATCH)
TEST(ThreadPoolTest, BackgroundWorkersRunUnderTheBatchPolicy) {
    auto policyOfAWorker = [](WorkerScheduling scheduling) {
        ThreadPool pool("policy", 1, scheduling);
        std::promise<int> policy;
        pool.execute([&] { policy.set_value(sched_getscheduler(0)); });
        return policy.get_future().get();
    };
    EXPECT_EQ(policyOfAWorker(WorkerScheduling::Background), SCHED_BATCH);
    EXPECT_EQ(policyOfAWorker(WorkerScheduling::Normal), SCHED_OTHER);
}
#endif

}  // namespace
}  // namespace base::runtime
