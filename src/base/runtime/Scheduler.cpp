/*
 * Keeps tasks in a queue ordered by due time and serves it with one thread, which starts with the
 * first task. Callers change the queue and flags under the core's mutex and wake the thread
 * through its condition variable; the thread sleeps until the earliest deadline, takes that entry
 * out, runs it unlocked and puts a periodic one back. Each entry shares a ticket with its
 * Cancellable. The ticket refers to the core weakly, so a handle may outlive the scheduler.
 */
#include "base/runtime/Scheduler.h"

#include <map>
#include <stdexcept>

#include "base/runtime/DetachedThreads.h"
#include "base/runtime/ThreadName.h"
#include "base/runtime/WaitClaim.h"

namespace base::runtime {

namespace detail {

enum class ScheduleKind : int { Once, FixedRate, FixedDelay };

struct SchedulerEntry {
    ScheduleKind kind;
    Nanos period;
    Task task;
    // Not owned, so it must outlive the entry; null runs the task on the scheduler thread.
    Executor* executor;
    std::shared_ptr<ScheduleTicket> ticket;
};

struct SchedulerCore : Waitable {
    std::multimap<SteadyTime, SchedulerEntry> queue;
    // The deadline the thread sleeps until (max: until woken); min while it is awake and will look at the queue.
    SteadyTime wakeAt = SteadyTime::min();
    // Set when an earlier deadline arrives during a sleep; without it the wait's predicate would
    // ignore the wake.
    bool changed = false;
    // True while a task runs or is being handed to its executor, when its entry is not in the
    // queue.
    bool running = false;
    bool stop = false;
};

}  // namespace detail

using detail::ScheduleKind;
using Core = detail::SchedulerCore;

bool Cancellable::cancel() {
    // The exchange lets one of several concurrent callers through. A task already running is not
    // interrupted, but the flag keeps a periodic one from being queued again.
    if (!ticket_ || ticket_->cancelled.exchange(true)) return false;
    if (auto core = ticket_->core.lock()) {
        // The task leaves the queue now; it is destroyed once the lock is free, as its captures may run code.
        decltype(core->queue)::node_type node;
        std::lock_guard lock(core->mutex);
        // Several entries may share a due time, so the ticket's identity picks the right one.
        auto [first, last] = core->queue.equal_range(ticket_->due);
        for (auto it = first; it != last; ++it) {
            if (it->second.ticket == ticket_) {
                node = core->queue.extract(it);
                break;
            }
        }
    }
    return true;
}

Scheduler::Scheduler(std::shared_ptr<Clock> clock, std::string name)
    : clock_(std::move(clock)), name_(std::move(name)), core_(std::make_shared<Core>()) {}

Scheduler::~Scheduler() {
    shutdown();
}

Cancellable Scheduler::scheduleOnce(Nanos delay, Task task, Executor* executor) {
    return add(ScheduleKind::Once, delay, Nanos::zero(), std::move(task), executor);
}

Cancellable Scheduler::scheduleAtFixedRate(Nanos initialDelay, Nanos period, Task task, Executor* executor) {
    if (period <= Nanos::zero()) throw std::invalid_argument("requirement failed: period must be positive");
    return add(ScheduleKind::FixedRate, initialDelay, period, std::move(task), executor);
}

Cancellable Scheduler::scheduleWithFixedDelay(Nanos initialDelay, Nanos delay, Task task, Executor* executor) {
    if (delay <= Nanos::zero()) throw std::invalid_argument("requirement failed: delay must be positive");
    return add(ScheduleKind::FixedDelay, initialDelay, delay, std::move(task), executor);
}

Cancellable Scheduler::add(ScheduleKind kind, Nanos delay, Nanos period, Task task, Executor* executor) {
    auto ticket = std::make_shared<detail::ScheduleTicket>();
    ticket->core = core_;
    // A negative delay counts as zero.
    auto due = clock_->now() + std::max(delay, Nanos::zero());
    std::lock_guard lock(core_->mutex);
    // Checked under the lock that shutdown() sets it with: after that no entry is queued and
    // thread_ is not assigned again.
    if (core_->stop) throw std::runtime_error("Scheduler " + name_ + " is shut down");
    ticket->due = due;
    core_->queue.emplace(due, detail::SchedulerEntry{kind, period, std::move(task), executor, ticket});
    if (!thread_.joinable()) {
        thread_ = std::thread([core = core_, clock = clock_, name = name_]() mutable {
            setCurrentThreadName(name);
            markRuntimeThread();
            loop(core, clock);
            core.reset();
            clock.reset();
            DetachedThreads::currentFinished();
        });
    } else if (due < core_->wakeAt) {
        // Only a deadline before the one the thread sleeps until needs a wake (a cancelled task's deadline may
        // still be that one: the thread then wakes once for nothing).
        core_->changed = true;
        core_->cv.notify_all();
    }
    return Cancellable(std::move(ticket));
}

void Scheduler::loop(const std::shared_ptr<Core>& core, const std::shared_ptr<Clock>& clock) {
    std::unique_lock lock(core->mutex);
    while (!core->stop) {
        auto now = clock->now();
        if (core->queue.empty() || core->queue.begin()->first > now) {
            // The queue was just examined under this lock, so earlier changes are accounted for; a
            // flag left set would end the wait at once.
            core->changed = false;
            core->cv.notify_all();  // settle() may be waiting
            auto pred = [&] { return core->stop || core->changed; };
            if (core->queue.empty()) {
                core->wakeAt = SteadyTime::max();
                core->cv.wait(lock, pred);
            } else {
                core->wakeAt = core->queue.begin()->first;
                clock->waitUntil(lock, core, core->wakeAt, pred);
            }
            core->wakeAt = SteadyTime::min();
            continue;
        }
        // Extracting the node keeps the entry alive here while the lock is released and other
        // threads change the queue.
        auto node = core->queue.extract(core->queue.begin());
        auto& entry = node.mapped();
        // cancel() sets the flag before it takes the lock, so a cancelled entry can still be found
        // here.
        if (entry.ticket->cancelled.load()) continue;
        core->running = true;
        lock.unlock();
        bool ok = true;
        try {
            if (entry.executor != nullptr) {
                entry.executor->execute(entry.task);
            } else {
                entry.task();
            }
        } catch (...) {
            ok = false;
        }
        lock.lock();
        core->running = false;
        if (ok && entry.kind != ScheduleKind::Once && !entry.ticket->cancelled.load() && !core->stop) {
            // A fixed rate counts from the previous due time, a fixed delay from now. With a run
            // due at 100 ms, a period of 50 ms and an end at 230 ms, the next is due at 150 ms (at
            // once) or at 280 ms.
            node.key() =
                entry.kind == ScheduleKind::FixedRate ? node.key() + entry.period : clock->now() + entry.period;
            // cancel() looks the entry up by this time, so it must match the new key.
            entry.ticket->due = node.key();
            core->queue.insert(std::move(node));
        }
        core->cv.notify_all();
    }
    core->queue.clear();
    core->cv.notify_all();
}

// Must not be called by a task on the scheduler thread: `running` stays true until that task
// returns.
void Scheduler::settle() {
    std::unique_lock lock(core_->mutex);
    core_->cv.wait(lock, [&] {
        if (core_->stop || !thread_.joinable()) return true;
        if (core_->running || core_->changed) return false;
        for (auto& [due, entry] : core_->queue) {
            // The queue is sorted by due time, so nothing after this entry is due either.
            if (due > clock_->now()) break;
            if (!entry.ticket->cancelled.load()) return false;
        }
        return true;
    });
}

void Scheduler::shutdown() {
    // The dropped tasks are destroyed once the lock is free, as their captures may run code that cancels a task.
    decltype(core_->queue) dropped;
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
        dropped.swap(core_->queue);
        core_->cv.notify_all();
    }
    dropped.clear();
    if (thread_.joinable()) {
        // A task may shut down or destroy its own scheduler. A thread cannot join itself, so it is
        // detached and leaves the loop when it sees `stop`.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
            DetachedThreads::markCurrentDetached();
        } else {
            thread_.join();
        }
    }
}

bool Scheduler::isShutdown() const {
    std::lock_guard lock(core_->mutex);
    return core_->stop;
}

std::size_t Scheduler::pending() const {
    std::lock_guard lock(core_->mutex);
    std::size_t n = 0;
    // An entry may be flagged but not yet removed by cancel(). A task that is running is not
    // counted, as its entry is out of the queue.
    for (auto& [due, entry] : core_->queue) n += entry.ticket->cancelled.load() ? 0 : 1;
    return n;
}

}  // namespace base::runtime
