/*
 * Runs queued tasks on threads that are started and ended on demand, with one mutex guarding the
 * queue and the worker counts. A call to execute queues a task and starts a worker when the idle
 * and starting ones do not cover the queue. Each worker loops in work until a shutdown, a trim, an
 * idle time-out or a surplus of workers ends it. An ended worker leaves its number in finished_,
 * and a later execute, trimIdle or shutdown joins its thread.
 */
#include "base/httpserver/WorkerPool.h"

#include <algorithm>
#include <stdexcept>

#include "base/runtime/Executor.h"
#include "base/runtime/Locked.h"
#include "base/runtime/ThreadName.h"

namespace base::httpserver {

namespace {
// The pool whose worker the current thread is.
thread_local const WorkerPool* currentPool = nullptr;
}  // namespace

// The maximum is raised to at least 1 and the minimum is cut to it: 8 and 4 give 4 and 4, 0 and 0
// give 0 and 1.
WorkerPool::WorkerPool(std::string name, std::size_t minThreads, std::size_t maxThreads,
                       std::chrono::milliseconds idleTimeout)
    : name_(std::move(name)),
      minThreads_(std::min(minThreads, std::max<std::size_t>(maxThreads, 1))),
      maxThreads_(std::max<std::size_t>(maxThreads, 1)),
      idleTimeout_(idleTimeout) {
    // Workers started early in the loop change the same counts, so the lock is held until all are
    // started.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < minThreads_; ++i) {
        startWorker();
    }
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::startWorker() {
    const std::size_t number = nextNumber_++;
    // Counted before the thread runs, so that the next execute sees a worker coming and does not
    // start another for the same task.
    ++live_;
    ++starting_;
    largest_ = std::max(largest_, live_);
    threads_.emplace(number, std::thread([this, number] { work(number); }));
}

void WorkerPool::execute(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    if (shutdown_) {
        throw std::runtime_error("The worker pool " + name_ + " is shut down");
    }
    joinFinished(lock);
    queue_.push_back(std::move(task));
    // Includes the task just queued: with 2 idle workers and none starting, a third waiting task
    // calls for one more.
    const std::size_t waiting = queue_.size() - queueHead_;
    if (waiting > idle_ + starting_ && live_ < maxThreads_) {
        startWorker();
    }
    available_.notify_one();
}

void WorkerPool::work(std::size_t number) {
    base::runtime::setCurrentThreadName(name_ + "-" + std::to_string(number));
    currentPool = this;
    std::unique_lock lock(mutex_);
    --starting_;
    for (;;) {
        ++idle_;
        changed_.notify_all();
        const bool woken = available_.wait_for(lock, idleTimeout_,
                                               [&] { return queueHead_ < queue_.size() || shutdown_ || trimmingAbove(); });
        --idle_;
        // Tasks come before the reasons to end, so a shutdown or a trim still lets the queue
        // drain.
        if (queueHead_ < queue_.size()) {
            auto task = std::move(queue_[queueHead_++]);
            // Taken slots stay in the vector until the last task is taken; only then does the head
            // go back to 0.
            if (queueHead_ == queue_.size()) {
                queue_.clear();
                queueHead_ = 0;
            }
            runtime::runReleased(lock, task);
            // Started while others were away: the pool is back at its maximum without this one.
            if (live_ > maxThreads_) break;
            continue;
        }
        if (shutdown_) {
            break;
        }
        if (trimmingAbove()) {
            break;
        }
        if (!woken && live_ > minThreads_) {
            break;
        }
    }
    --live_;
    finished_.push_back(number);
    changed_.notify_all();
}

void WorkerPool::joinFinished(std::unique_lock<std::mutex>& lock) {
    std::vector<std::thread> done;
    for (const std::size_t number : finished_) {
        if (const auto it = threads_.find(number); it != threads_.end()) {
            done.push_back(std::move(it->second));
            threads_.erase(it);
        }
    }
    finished_.clear();
    // A join may have to wait for the thread to exit, so the mutex is free meanwhile; what the
    // caller read under the lock before may have changed.
    lock.unlock();
    for (auto& thread : done) {
        thread.join();
    }
    lock.lock();
}

// Must not run on a worker of this pool: that worker would itself keep live_ or away_ above 0 and
// the wait would not end. A repeated call finds both at 0.
void WorkerPool::shutdown() {
    std::unique_lock lock(mutex_);
    shutdown_ = true;
    available_.notify_all();
    changed_.wait(lock, [&] { return live_ == 0 && away_ == 0; });
    joinFinished(lock);
}

void WorkerPool::awayWhile(const std::function<void()>& wait) {
    bool away = false;
    {
        std::lock_guard lock(mutex_);
        if (currentPool == this && away_ < maxThreads_) {
            away = true;
            --live_;
            ++away_;
            // Tasks that wait now would find no worker: one more takes them.
            if (queue_.size() - queueHead_ > idle_ + starting_ && live_ < maxThreads_ && !shutdown_) startWorker();
        }
    }
    if (!away) {
        wait();
        return;
    }
    // Restores the counts even when the wait throws; live_ may then exceed maxThreads_ until a
    // worker finishes its task.
    struct Back {
        WorkerPool& pool;
        ~Back() {
            std::lock_guard lock(pool.mutex_);
            --pool.away_;
            ++pool.live_;
        }
    } back{*this};
    wait();
}

void WorkerPool::trimIdle() {
    std::unique_lock lock(mutex_);
    if (live_ <= minThreads_) {
        return;
    }
    // Waits for the count itself: workers that end for another reason (back from away above the maximum, their
    // idle time-out) take part in reaching it.
    ++trimming_;
    // With a minimum of 2 and 5 live workers, three end: each lowers live_ under the lock before
    // the next one checks it.
    available_.notify_all();
    changed_.wait(lock, [&] { return live_ <= minThreads_ || shutdown_; });
    --trimming_;
    joinFinished(lock);
}

// Strictly less, because the task asked about is not queued yet; execute makes the same test after
// queuing it.
bool WorkerPool::takesAtOnce() const {
    std::lock_guard lock(mutex_);
    return !shutdown_ && (queue_.size() - queueHead_ < idle_ + starting_ || live_ < maxThreads_);
}

std::size_t WorkerPool::threadCount() const {
    return runtime::lockedCopy(mutex_, live_);
}

std::size_t WorkerPool::idleCount() const {
    return runtime::lockedCopy(mutex_, idle_);
}

std::size_t WorkerPool::largestThreadCount() const {
    return runtime::lockedCopy(mutex_, largest_);
}

}  // namespace base::httpserver
