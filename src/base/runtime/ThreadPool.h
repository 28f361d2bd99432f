#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/Executor.h"
#include "base/runtime/Semaphore.h"

namespace base::runtime {

// How a pool's workers are scheduled next to the other threads of the machine.
enum class WorkerScheduling {
    Normal,
    // A worker that wakes up does not preempt the thread running on its processor (SCHED_BATCH on Linux); with a
    // processor free it runs at once all the same. For workers that mostly wait on the network: the wake of one
    // otherwise preempted the very thread that had queued its task, or that its answer was for.
    Background,
};

// A named pool of at most `maxThreads` workers ("name-1", "name-2", ...). Threads start when
// tasks arrive (before the first task only through startWorkers), one more whenever more tasks
// wait than workers are idle, woken or starting, until the limit. A task that throws is dropped;
// the worker goes on.
class ThreadPool final : public Executor {
public:
    ThreadPool(std::string name, std::size_t maxThreads, WorkerScheduling scheduling = WorkerScheduling::Normal);
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues a task; after `shutdown` a task is refused with std::runtime_error.
    void execute(Task task) override;
    // Starts workers now, up to `count` in all (within the limit), that wait for the first tasks: a task queued next
    // wakes one instead of waiting for a new thread's first turn on the processors, long on a busy machine.
    void startWorkers(std::size_t count);
    // Refuses new tasks; queued tasks still run.
    void shutdown();
    // Waits until every worker has ended (after `shutdown`).
    void join();
    bool isShutdown() const;

    // Within its scope on a worker of a pool, whose task ends right after it without waiting for anything: the first
    // task this thread then queues to that same pool, while nothing else is queued there, is left for this worker to
    // take as its task ends instead of waking another worker. Other threads and other pools are not affected.
    class TaskEndsNext {
    public:
        TaskEndsNext();
        ~TaskEndsNext();
        TaskEndsNext(const TaskEndsNext&) = delete;
        TaskEndsNext& operator=(const TaskEndsNext&) = delete;

    private:
        bool outer_;
    };

    const std::string& name() const { return name_; }
    std::size_t maxThreads() const { return maxThreads_; }
    // Workers started so far, those whose thread is still being made included.
    std::size_t startedThreads() const;

private:
    // The queue and its workers' state: shared with the workers, so that a pool destroyed by one of its own
    // tasks leaves that worker a live state to finish on.
    // Idle workers wait on a semaphore rather than a condition variable: a wake never blocks the caller that
    // queues a task (a signal of glibc's condition variable can wait for the worker woken before to run), and wakes
    // one worker.
    struct State {
        std::mutex mutex;
        Semaphore wake;
        std::deque<Task> queue;
        std::size_t idle = 0;  // workers waiting for a wake that nobody has released yet; guarded by `mutex`
        // Workers started or woken that have not looked at the queue yet; guarded by `mutex`. A task that a busy
        // worker takes first leaves a woken one for the next task, which then starts no thread.
        std::size_t starting = 0;
        bool shutdown = false;
    };
    static void work(const std::shared_ptr<State>& state);
    // Counts a worker about to start, under state_->mutex: its number ("name-N"), or 0 at the limit.
    std::size_t reserveWorker();
    // Starts the reserved worker numbered `number`, outside state_->mutex.
    void startWorker(std::size_t number);

    const std::string name_;
    const std::size_t maxThreads_;
    const WorkerScheduling scheduling_;
    const std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;  // guarded by state_->mutex
    std::size_t creating_ = 0;          // reserved workers whose thread is being made; guarded by state_->mutex
    std::condition_variable created_;   // creating_ fell to 0
};

}  // namespace base::runtime
