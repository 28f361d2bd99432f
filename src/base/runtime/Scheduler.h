#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"

namespace base::runtime {

namespace detail {
struct SchedulerCore;
enum class ScheduleKind : int;
// The shared state of one scheduled task and its Cancellable.
struct ScheduleTicket {
    std::atomic<bool> cancelled{false};
    std::weak_ptr<SchedulerCore> core;
    SteadyTime due;  // guarded by the core's mutex
};
}  // namespace detail

// Cancels a scheduled task; cancelling twice, or after the task ran, does nothing. A cancelled task leaves its
// scheduler's queue at once (its captures are released then), not when it would have been due.
class Cancellable {
public:
    Cancellable() = default;
    // Returns true when this call stopped a task that had not been cancelled before.
    bool cancel();
    bool isCancelled() const { return ticket_ && ticket_->cancelled.load(); }

private:
    friend class Scheduler;
    explicit Cancellable(std::shared_ptr<detail::ScheduleTicket> ticket) : ticket_(std::move(ticket)) {}

    std::shared_ptr<detail::ScheduleTicket> ticket_;
};

// Runs tasks after a delay or periodically, timed by a Clock, on one thread of its own named
// `name` (started with the first task). A task runs on `executor` when one is given, else on the
// scheduler thread (keep such tasks short). A periodic task that throws is not run again.
class Scheduler {
public:
    explicit Scheduler(std::shared_ptr<Clock> clock, std::string name = "scheduler");
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Cancellable scheduleOnce(Nanos delay, Task task, Executor* executor = nullptr);
    // Runs at delay, delay + period, delay + 2 period, ... (late runs catch up).
    Cancellable scheduleAtFixedRate(Nanos initialDelay, Nanos period, Task task, Executor* executor = nullptr);
    // Runs at delay, then `delay` after the end of each run.
    Cancellable scheduleWithFixedDelay(Nanos initialDelay, Nanos delay, Task task, Executor* executor = nullptr);

    // Waits until no task is due at the clock's current time and none is running on the
    // scheduler thread: after advancing a manual clock, everything due has run (or been handed
    // to its executor).
    void settle();
    // Drops every pending task and ends the thread; later scheduling is refused.
    void shutdown();
    bool isShutdown() const;
    std::size_t pending() const;
    const std::shared_ptr<Clock>& clock() const { return clock_; }

private:
    Cancellable add(detail::ScheduleKind kind, Nanos delay, Nanos period, Task task, Executor* executor);
    // Runs on the scheduler thread with shared copies only: the scheduler may be destroyed by one of its tasks.
    static void loop(const std::shared_ptr<detail::SchedulerCore>& core, const std::shared_ptr<Clock>& clock);

    const std::shared_ptr<Clock> clock_;
    const std::string name_;
    const std::shared_ptr<detail::SchedulerCore> core_;
    std::thread thread_;
};

}  // namespace base::runtime
