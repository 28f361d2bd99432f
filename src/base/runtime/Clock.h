#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace base::runtime {

using SteadyTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Nanos = std::chrono::nanoseconds;

// A mutex and condition variable that a waiting thread and its waker share; kept alive by
// shared ownership so that a late wake-up never touches a destroyed object.
struct Waitable {
    std::mutex mutex;
    std::condition_variable cv;
};

// The source of time for every timer, time-out and sleep. `now` is monotonic, `wallNow` the
// calendar time. A manual clock moves only when a test advances it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime now() const = 0;
    virtual WallTime wallNow() const = 0;

    // Waits on `w.cv` (with `lock` held on `w.mutex`) until `pred` holds or `deadline` is reached;
    // returns the final value of `pred`.
    virtual bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, SteadyTime deadline,
                           const std::function<bool()>& pred) = 0;

    bool waitFor(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, Nanos timeout,
                 const std::function<bool()>& pred) {
        return waitUntil(lock, w, now() + timeout, pred);
    }

    // Blocks the calling thread for `d` of this clock's time.
    void sleepFor(Nanos d);

    // The process-wide real clock.
    static std::shared_ptr<Clock> system();
};

class SystemClock final : public Clock {
public:
    SteadyTime now() const override { return std::chrono::steady_clock::now(); }
    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, SteadyTime deadline,
                   const std::function<bool()>& pred) override;
};

// A clock for tests: time stands still until `advance` moves it; waiters whose deadline has
// been reached are woken by the advancing thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime wallStart = WallTime(std::chrono::seconds(1'700'000'000)));

    SteadyTime now() const override;
    WallTime wallNow() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, SteadyTime deadline,
                   const std::function<bool()>& pred) override;

    // Moves time forward and wakes every waiter whose deadline has come.
    void advance(Nanos d);
    // As advance, up to `t`: nothing when the time is there already (another thread may have moved it meanwhile).
    void advanceTo(SteadyTime t);
    // Sets the calendar time without moving the monotonic time (a skewed or corrected clock).
    void setWallTime(WallTime t);
    // Blocks until at least `n` threads wait on this clock with a deadline (no real time involved).
    void awaitWaiters(std::size_t n) const;
    std::size_t waiters() const;

private:
    struct Entry {
        SteadyTime deadline;
        std::weak_ptr<Waitable> waitable;
    };
    std::size_t add(SteadyTime deadline, const std::shared_ptr<Waitable>& w);
    void remove(std::size_t id);
    // Sets the time to `to` of the time now, and wakes every waiter whose deadline has come.
    void move(const std::function<SteadyTime(SteadyTime)>& to);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    SteadyTime now_;
    Nanos wallOffset_;
    std::size_t nextId_ = 0;
    std::map<std::size_t, Entry> entries_;
};

}  // namespace base::runtime
