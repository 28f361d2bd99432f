#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace base::httpserver {

// A pool of worker threads that grows from `minThreads` to `maxThreads` as tasks wait and shrinks back when
// threads above the minimum stay idle for `idleTimeout`. Workers are named "<name>-<n>". A task that throws is
// dropped; the worker goes on.
class WorkerPool {
public:
    WorkerPool(std::string name, std::size_t minThreads, std::size_t maxThreads,
               std::chrono::milliseconds idleTimeout = std::chrono::milliseconds(60000));
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task, starting one more worker when no idle worker is left to take it and the maximum allows.
    // Refused with std::runtime_error after shutdown.
    void execute(std::function<void()> task);

    // Refuses new tasks, lets the queued ones finish and waits for every worker to end.
    void shutdown();

    // Ends the workers above the minimum as soon as each is idle, as their idle time-out would, and waits for
    // that.
    void trimIdle();

    // Runs `wait`, a wait of the calling task for outside input (a client's next bytes). Called on a worker of this
    // pool, the worker counts as away while it waits: the pool may start another for the tasks queued meanwhile, so
    // that slow clients do not hold the workers that others need; once more than the maximum run again, the extra
    // ones end with their tasks. At most `maxThreads` workers are away at once; beyond that a wait holds its worker.
    void awayWhile(const std::function<void()>& wait);

    // Whether a task queued now would be taken at once: by an idle or starting worker, or by one more that may start.
    bool takesAtOnce() const;

    std::size_t threadCount() const;
    std::size_t idleCount() const;
    std::size_t largestThreadCount() const;
    std::size_t minThreads() const { return minThreads_; }
    std::size_t maxThreads() const { return maxThreads_; }

private:
    void startWorker();  // under the lock
    void work(std::size_t number);
    void joinFinished(std::unique_lock<std::mutex>& lock);
    bool trimmingAbove() const { return trimming_ > 0 && live_ > minThreads_; }  // under the lock

    const std::string name_;
    const std::size_t minThreads_;
    const std::size_t maxThreads_;
    const std::chrono::milliseconds idleTimeout_;

    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> queue_;  // used as a FIFO through queueHead_
    std::size_t queueHead_ = 0;
    std::map<std::size_t, std::thread> threads_;
    std::vector<std::size_t> finished_;
    std::size_t nextNumber_ = 1;
    std::size_t live_ = 0;
    std::size_t away_ = 0;  // workers in awayWhile, not counted in live_
    std::size_t idle_ = 0;
    std::size_t starting_ = 0;  // started, not yet waiting for work
    std::size_t largest_ = 0;
    std::size_t trimming_ = 0;  // trimIdle calls under way
    bool shutdown_ = false;
};

}  // namespace base::httpserver
