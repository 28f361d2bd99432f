#include "base/runtime/ThreadPool.h"

#include <stdexcept>

#include "base/runtime/ThreadName.h"

namespace base::runtime {

InlineExecutor& InlineExecutor::instance() {
    static InlineExecutor executor;
    return executor;
}

ThreadPool::ThreadPool(std::string name, std::size_t maxThreads)
    : name_(std::move(name)), maxThreads_(maxThreads == 0 ? 1 : maxThreads) {}

ThreadPool::~ThreadPool() {
    shutdown();
    join();
}

void ThreadPool::execute(Task task) {
    std::lock_guard lock(mutex_);
    if (shutdown_) throw std::runtime_error("Thread pool " + name_ + " is shut down");
    queue_.push_back(std::move(task));
    if (idle_ < queue_.size() && threads_.size() < maxThreads_) {
        auto index = threads_.size() + 1;
        threads_.emplace_back([this, index] {
            setCurrentThreadName(name_ + "-" + std::to_string(index));
            work();
        });
    } else {
        available_.notify_one();
    }
}

void ThreadPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        available_.wait(lock, [&] { return shutdown_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) return;  // shut down and drained
        auto task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A failing task must not end the worker; futures carry failures themselves.
        }
        task = nullptr;
        lock.lock();
    }
}

void ThreadPool::shutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    available_.notify_all();
}

void ThreadPool::join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();  // a pool torn down by its own worker
        } else if (t.joinable()) {
            t.join();
        }
    }
}

bool ThreadPool::isShutdown() const {
    std::lock_guard lock(mutex_);
    return shutdown_;
}

std::size_t ThreadPool::startedThreads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

}  // namespace base::runtime
