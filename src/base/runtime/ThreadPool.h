#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/Executor.h"

namespace base::runtime {

// A named pool of at most `maxThreads` workers ("name-1", "name-2", ...). Threads start only
// when tasks arrive (never before the first task), one more whenever no worker is idle, until
// the limit. A task that throws is dropped; the worker goes on.
class ThreadPool final : public Executor {
public:
    ThreadPool(std::string name, std::size_t maxThreads);
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues a task; after `shutdown` a task is refused with std::runtime_error.
    void execute(Task task) override;
    // Refuses new tasks; queued tasks still run.
    void shutdown();
    // Waits until every worker has ended (after `shutdown`).
    void join();
    bool isShutdown() const;

    const std::string& name() const { return name_; }
    std::size_t maxThreads() const { return maxThreads_; }
    std::size_t startedThreads() const;

private:
    void work();

    const std::string name_;
    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

}  // namespace base::runtime
