#include "base/runtime/Scheduler.h"

#include <stdexcept>

#include "base/runtime/DetachedThreads.h"
#include "base/runtime/ThreadName.h"

namespace base::runtime {

Scheduler::Scheduler(std::shared_ptr<Clock> clock, std::string name)
    : clock_(std::move(clock)), name_(std::move(name)), core_(std::make_shared<Core>()) {}

Scheduler::~Scheduler() {
    shutdown();
}

Cancellable Scheduler::scheduleOnce(Nanos delay, Task task, Executor* executor) {
    return add(Kind::Once, delay, Nanos::zero(), std::move(task), executor);
}

Cancellable Scheduler::scheduleAtFixedRate(Nanos initialDelay, Nanos period, Task task, Executor* executor) {
    if (period <= Nanos::zero()) throw std::invalid_argument("requirement failed: period must be positive");
    return add(Kind::FixedRate, initialDelay, period, std::move(task), executor);
}

Cancellable Scheduler::scheduleWithFixedDelay(Nanos initialDelay, Nanos delay, Task task, Executor* executor) {
    if (delay <= Nanos::zero()) throw std::invalid_argument("requirement failed: delay must be positive");
    return add(Kind::FixedDelay, initialDelay, delay, std::move(task), executor);
}

Cancellable Scheduler::add(Kind kind, Nanos delay, Nanos period, Task task, Executor* executor) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto due = clock_->now() + std::max(delay, Nanos::zero());
    std::lock_guard lock(core_->mutex);
    if (core_->stop) throw std::runtime_error("Scheduler " + name_ + " is shut down");
    core_->queue.emplace(due, Entry{kind, period, std::move(task), executor, cancelled});
    core_->changed = true;
    if (!thread_.joinable()) {
        thread_ = std::thread([core = core_, clock = clock_, name = name_]() mutable {
            setCurrentThreadName(name);
            loop(core, clock);
            core.reset();
            clock.reset();
            DetachedThreads::currentFinished();
        });
    }
    core_->cv.notify_all();
    return Cancellable(cancelled);
}

void Scheduler::loop(const std::shared_ptr<Core>& core, const std::shared_ptr<Clock>& clock) {
    std::unique_lock lock(core->mutex);
    while (!core->stop) {
        auto now = clock->now();
        if (core->queue.empty() || core->queue.begin()->first > now) {
            core->changed = false;
            core->cv.notify_all();  // settle() may be waiting
            auto pred = [&] { return core->stop || core->changed; };
            if (core->queue.empty()) {
                core->cv.wait(lock, pred);
            } else {
                clock->waitUntil(lock, core, core->queue.begin()->first, pred);
            }
            continue;
        }
        auto node = core->queue.extract(core->queue.begin());
        auto& entry = node.mapped();
        if (entry.cancelled->load()) continue;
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
        if (ok && entry.kind != Kind::Once && !entry.cancelled->load() && !core->stop) {
            node.key() = entry.kind == Kind::FixedRate ? node.key() + entry.period : clock->now() + entry.period;
            core->queue.insert(std::move(node));
        }
        core->cv.notify_all();
    }
    core->queue.clear();
    core->cv.notify_all();
}

void Scheduler::settle() {
    std::unique_lock lock(core_->mutex);
    core_->cv.wait(lock, [&] {
        if (core_->stop || !thread_.joinable()) return true;
        if (core_->running || core_->changed) return false;
        for (auto& [due, entry] : core_->queue) {
            if (due > clock_->now()) break;
            if (!entry.cancelled->load()) return false;
        }
        return true;
    });
}

void Scheduler::shutdown() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
        core_->queue.clear();
        core_->cv.notify_all();
    }
    if (thread_.joinable()) {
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
    for (auto& [due, entry] : core_->queue) n += entry.cancelled->load() ? 0 : 1;
    return n;
}

}  // namespace base::runtime
