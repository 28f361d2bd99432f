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
    behindMillis_.store(millis - systemTimeMillis());
}

void SettableSystemClock::schedule(Scheduler& scheduler, std::function<void()> task, std::int64_t delayMillis) const {
    scheduler.schedule(std::move(task), delayMillis);
}

SingleThreadScheduler::~SingleThreadScheduler() {
    shutdown();
}

void SingleThreadScheduler::schedule(std::function<void()> task, std::int64_t delayMillis) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    tasks_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(delayMillis, 0)),
                   std::move(task));
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void SingleThreadScheduler::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        tasks_.clear();
        worker = std::move(thread_);
        wake_.notify_all();
    }
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();  // shut down from one of its own tasks: the loop ends by itself
        } else {
            worker.join();
        }
    }
}

void SingleThreadScheduler::run() {
    // Linux limits thread names to 15 characters; the log shows the full name.
    pthread_setname_np(pthread_self(), std::string(THREAD_NAME).substr(0, 15).c_str());
    base::log::setCurrentThreadName(THREAD_NAME);
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto due = tasks_.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        auto task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task reports its own failures; the thread goes on.
        }
        lock.lock();
    }
}

std::shared_ptr<Scheduler> getScheduledExecutorServiceSize1() {
    return std::make_shared<SingleThreadScheduler>();
}

}  // namespace ostrel::account
