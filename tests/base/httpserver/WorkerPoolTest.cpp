#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/httpserver/WorkerPool.h"

namespace {

using base::httpserver::WorkerPool;

// A gate that tasks wait at until it opens, counting who arrived.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void awaitArrivals(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

TEST(WorkerPoolTest, GrowsToTheMaximumAndShrinksToTheMinimum) {
    WorkerPool pool("pool", 2, 4);
    EXPECT_EQ(pool.threadCount(), 2u);
    Gate gate;
    std::atomic<int> done = 0;
    for (int i = 0; i < 6; ++i) {
        pool.execute([&] {
            gate.wait();
            ++done;
        });
    }
    gate.awaitArrivals(4);
    EXPECT_EQ(pool.threadCount(), 4u);  // never beyond the maximum; two tasks wait in the queue
    gate.open();
    gate.awaitArrivals(6);
    pool.shutdown();
    EXPECT_EQ(done, 6);
    EXPECT_EQ(pool.largestThreadCount(), 4u);
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_THROW(pool.execute([] {}), std::runtime_error);
}

TEST(WorkerPoolTest, IdleWorkersAboveTheMinimumEnd) {
    WorkerPool pool("pool", 1, 3);
    Gate gate;
    for (int i = 0; i < 3; ++i) {
        pool.execute([&] { gate.wait(); });
    }
    gate.awaitArrivals(3);
    EXPECT_EQ(pool.threadCount(), 3u);
    gate.open();
    pool.trimIdle();
    pool.trimIdle();
    EXPECT_EQ(pool.threadCount(), 1u);
    // A failing task does not end its worker.
    std::atomic<bool> ran = false;
    pool.execute([] { throw std::runtime_error("task failure"); });
    pool.execute([&] { ran = true; });
    pool.shutdown();
    EXPECT_TRUE(ran);
}

TEST(WorkerPoolTest, WorkersAwayOnAWaitLeaveRoomForOtherTasks) {
    WorkerPool pool("pool", 1, 2);
    Gate away;
    Gate back;
    // Both workers wait for outside input: the pool starts others for the tasks that come meanwhile.
    for (int i = 0; i < 2; ++i) {
        pool.execute([&] {
            pool.awayWhile([&] { away.wait(); });
            back.wait();
        });
    }
    away.awaitArrivals(2);
    Gate other;
    for (int i = 0; i < 2; ++i) pool.execute([&] { other.wait(); });
    other.awaitArrivals(2);
    EXPECT_EQ(pool.threadCount(), 2u) << "the ones away are not counted";
    away.open();
    back.awaitArrivals(2);
    EXPECT_EQ(pool.threadCount(), 4u) << "back from their wait, all four run";
    // A trim asked for while above the maximum ends at the minimum, whichever way the workers end: the extra ones
    // with their tasks, the others as they become idle.
    std::thread trim([&] { pool.trimIdle(); });
    other.open();
    back.open();
    trim.join();
    EXPECT_EQ(pool.threadCount(), 1u);
    pool.shutdown();
    EXPECT_EQ(pool.largestThreadCount(), 2u);
    // Off the pool's workers, a wait is only a wait.
    bool waited = false;
    WorkerPool idle("idle", 1, 1);
    idle.awayWhile([&] { waited = true; });
    EXPECT_TRUE(waited);
}

}  // namespace
