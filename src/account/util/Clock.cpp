/*
 * Keeps a wall clock with an adjustable offset, and runs delayed tasks on one lazily started
 * thread. Tasks wait in a map ordered by due time on the steady clock, so changes to the wall
 * clock do not move them. Callers and the worker meet only in the shared state, under its mutex.
 */
#include "account/util/Clock.h"

#include <pthread.h>

#include <chrono>

#include "base/log/Log.h"

namespace ostrel::account {

std::int64_t systemTimeMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SettableSystemClock::currentTimeMillis() const {
    return systemTimeMillis() + behindMillis_.load();
}

void SettableSystemClock::setCurrentTimeMillis(std::int64_t millis) {
    // Only the difference is kept, so the time goes on running: setting 10000 while the system
    // reads 7000 stores 3000, and at 8000 the clock reads 11000.
    behindMillis_.store(millis - systemTimeMillis());
}

void SettableSystemClock::schedule(Scheduler& scheduler, std::function<void()> task, std::int64_t delayMillis) const {
    scheduler.schedule(std::move(task), delayMillis);
}

SingleThreadScheduler::~SingleThreadScheduler() {
    shutdown();
}

void SingleThreadScheduler::schedule(std::function<void()> task, std::int64_t delayMillis) {
    // Both methods that take the two mutexes take this one first; the reverse order in one of them
    // could deadlock.
    std::lock_guard threadLock(threadMutex_);
    std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;
    state_->tasks.emplace(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(delayMillis, 0)),
        std::move(task));
    if (!thread_.joinable()) {
        thread_ = std::thread([state = state_] { run(state); });
    }
    // The new task may be due before the one the worker is waiting for, so it must look at the map
    // again.
    state_->wake.notify_all();
}

void SingleThreadScheduler::shutdown() {
    std::thread worker;
    {
        std::lock_guard threadLock(threadMutex_);
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        state_->tasks.clear();
        // Moved out so that the join happens with no lock held: the worker needs the state mutex
        // to leave its loop. A second shutdown finds nothing to join.
        worker = std::move(thread_);
        state_->wake.notify_all();
    }
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();  // shut down from one of its own tasks: the loop ends by itself
        } else {
            worker.join();
        }
    }
}

void SingleThreadScheduler::run(const std::shared_ptr<State>& state) {
    // Linux limits thread names to 15 characters; the log shows the full name.
    pthread_setname_np(pthread_self(), std::string(THREAD_NAME).substr(0, 15).c_str());
    base::log::setCurrentThreadName(THREAD_NAME);
    std::unique_lock lock(state->mutex);
    while (!state->stopped) {
        if (state->tasks.empty()) {
            state->wake.wait(lock);
            continue;
        }
        auto due = state->tasks.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            state->wake.wait_until(lock, due);
            continue;
        }
        auto task = std::move(state->tasks.begin()->second);
        state->tasks.erase(state->tasks.begin());
        // Released while the task runs, so that the task can itself call schedule or shutdown,
        // which lock this mutex.
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task reports its own failures; the thread goes on.
        }
        task = nullptr;  // what the task holds goes now, while the state is still alive
        lock.lock();
    }
}

std::shared_ptr<Scheduler> getScheduledExecutorServiceSize1() {
    return std::make_shared<SingleThreadScheduler>();
}

}  // namespace ostrel::account
