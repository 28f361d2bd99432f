#include "base/runtime/ThreadPool.h"

#include <sched.h>

#include <algorithm>
#include <stdexcept>

#include "base/runtime/DetachedThreads.h"
#include "base/runtime/FreeMemory.h"
#include "base/runtime/ThreadName.h"
#include "base/runtime/WaitClaim.h"

namespace base::runtime {

InlineExecutor& InlineExecutor::instance() {
    static InlineExecutor executor;
    return executor;
}

namespace {

void scheduleCurrentThread(WorkerScheduling scheduling) {
#if defined(__linux__) && defined(SCHED_BATCH)
    if (scheduling == WorkerScheduling::Background) {
        sched_param parameters{};
        (void)sched_setscheduler(0, SCHED_BATCH, &parameters);  // a refusal keeps the normal policy
    }
#else
    (void)scheduling;
#endif
}

// The queue state of the pool this thread works for, if it is a pool's worker.
thread_local const void* poolOfThisWorker = nullptr;
// Whether this worker's task ends next (ThreadPool::TaskEndsNext), with no task kept for it yet.
thread_local bool taskEndsNext = false;

}  // namespace

ThreadPool::TaskEndsNext::TaskEndsNext() : outer_(taskEndsNext) {
    taskEndsNext = true;
}

ThreadPool::TaskEndsNext::~TaskEndsNext() {
    taskEndsNext = outer_;
}

ThreadPool::ThreadPool(std::string name, std::size_t maxThreads, WorkerScheduling scheduling)
    : name_(std::move(name)),
      maxThreads_(maxThreads == 0 ? 1 : maxThreads),
      scheduling_(scheduling),
      state_(std::make_shared<State>()) {
    keepLargeFreeRuns();
}

ThreadPool::~ThreadPool() {
    shutdown();
    join();
}

void ThreadPool::execute(Task task) {
    // Held past the lock, so that the wake below never touches a pool destroyed meanwhile.
    std::shared_ptr<State> kept;
    std::size_t newWorker = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->shutdown) throw std::runtime_error("Thread pool " + name_ + " is shut down");
        state_->queue.push_back(std::move(task));
        if (taskEndsNext && poolOfThisWorker == state_.get() && state_->queue.size() == 1) {
            taskEndsNext = false;  // this worker looks at the queue as its task ends
            return;
        }
        if (state_->idle == 0) {
            // No worker waits: a new one starts while the limit allows, unless one starting or woken takes the task;
            // else a busy one takes it next.
            if (state_->queue.size() <= state_->starting) return;
            newWorker = reserveWorker();
            if (newWorker == 0) return;
        } else {
            --state_->idle;
            ++state_->starting;
            kept = state_;
        }
    }
    if (newWorker != 0) {
        startWorker(newWorker);
        return;
    }
    // Outside the lock, so that the woken worker does not block on it at once.
    kept->wake.release();
}

void ThreadPool::startWorkers(std::size_t count) {
    for (;;) {
        std::size_t newWorker = 0;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->shutdown || threads_.size() + creating_ >= std::min(count, maxThreads_)) return;
            newWorker = reserveWorker();
        }
        startWorker(newWorker);
    }
}

std::size_t ThreadPool::reserveWorker() {
    if (threads_.size() + creating_ >= maxThreads_) return 0;
    ++state_->starting;
    ++creating_;
    return threads_.size() + creating_;
}

void ThreadPool::startWorker(std::size_t number) {
    // The thread is made outside the lock: making one maps its stack, which on a machine busy with this process's
    // other threads took up to a millisecond, during which no worker could take a task and no task be queued.
    std::thread thread;
    try {
        thread = std::thread(
            [state = state_, threadName = name_ + "-" + std::to_string(number), scheduling = scheduling_]() mutable {
                setCurrentThreadName(threadName);
                markRuntimeThread();
                markPoolWorker();
                scheduleCurrentThread(scheduling);
                work(state);
                state.reset();
                DetachedThreads::currentFinished();
            });
    } catch (...) {
        std::lock_guard lock(state_->mutex);
        --state_->starting;
        if (--creating_ == 0) created_.notify_all();
        throw;
    }
    std::lock_guard lock(state_->mutex);
    threads_.push_back(std::move(thread));
    if (--creating_ == 0) created_.notify_all();
}

void ThreadPool::work(const std::shared_ptr<State>& state) {
    poolOfThisWorker = state.get();
    std::unique_lock lock(state->mutex);
    --state->starting;
    for (;;) {
        if (state->queue.empty()) {
            if (state->shutdown) return;  // shut down and drained
            ++state->idle;
            lock.unlock();
            state->wake.acquire();
            lock.lock();
            --state->starting;
            continue;  // a busy worker may have taken the task meanwhile
        }
        auto task = std::move(state->queue.front());
        state->queue.pop_front();
        // A failing task must not end the worker; futures carry failures themselves.
        runReleased(lock, task);
        if (claimOfThisThread()) {
            // Work the task left for this thread to drive: here when nothing else is queued, else elsewhere.
            const bool othersWait = !state->queue.empty();
            lock.unlock();
            settleClaimOfThisThread(othersWait);
            lock.lock();
        }
    }
}

void ThreadPool::shutdown() {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->shutdown = true;
        waiting = state_->idle;
        state_->idle = 0;
        state_->starting += waiting;
    }
    if (waiting > 0) state_->wake.release(static_cast<std::ptrdiff_t>(waiting));
}

void ThreadPool::join() {
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(state_->mutex);
        created_.wait(lock, [this] { return creating_ == 0; });
        threads.swap(threads_);
    }
    for (auto& t : threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();  // a pool torn down by its own task: this worker ends on the shared state
            DetachedThreads::markCurrentDetached();
        } else if (t.joinable()) {
            t.join();
        }
    }
}

bool ThreadPool::isShutdown() const {
    std::lock_guard lock(state_->mutex);
    return state_->shutdown;
}

std::size_t ThreadPool::startedThreads() const {
    std::lock_guard lock(state_->mutex);
    // A worker being made counts: its thread can run tasks before the call that makes it returns.
    return threads_.size() + creating_;
}

}  // namespace base::runtime
