#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ostrel::account {

// A delayed-task scheduler: each task runs once after its delay.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void schedule(std::function<void()> task, std::int64_t delayMillis) = 0;
    // No new tasks are accepted; tasks still waiting are dropped; a running task is not interrupted.
    virtual void shutdown() = 0;
};

// The time of the sign-in client, and the way it runs delayed tasks (so tests can take both over).
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t currentTimeMillis() const = 0;
    virtual void schedule(Scheduler& scheduler, std::function<void()> task, std::int64_t delayMillis) const = 0;
};

class SettableClock : public Clock {
public:
    virtual void setCurrentTimeMillis(std::int64_t millis) = 0;
};

// The system wall clock plus the correction learnt from the account service.
class SettableSystemClock : public SettableClock {
public:
    std::int64_t currentTimeMillis() const override;
    void setCurrentTimeMillis(std::int64_t millis) override;
    void schedule(Scheduler& scheduler, std::function<void()> task, std::int64_t delayMillis) const override;
    std::int64_t getBehindMillis() const { return behindMillis_.load(); }

private:
    std::atomic<std::int64_t> behindMillis_{0};
};

std::int64_t systemTimeMillis();

// A scheduler with one thread, started with the first task. The thread's name is the literal
// "ostrel-auth-refresh-%s".
class SingleThreadScheduler : public Scheduler {
public:
    static constexpr const char* THREAD_NAME = "ostrel-auth-refresh-%s";

    SingleThreadScheduler() = default;
    ~SingleThreadScheduler() override;
    void schedule(std::function<void()> task, std::int64_t delayMillis) override;
    void shutdown() override;

private:
    // Shared with the thread, so that a task that ends up destroying the scheduler does not pull the state from
    // under its own loop.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> tasks;
        bool stopped = false;
    };
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::mutex threadMutex_;
    std::thread thread_;
};

// The one-thread scheduler of a refreshing token provider.
std::shared_ptr<Scheduler> getScheduledExecutorServiceSize1();

}  // namespace ostrel::account
