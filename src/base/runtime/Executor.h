#pragma once

#include <functional>

namespace base::runtime {

using Task = std::function<void()>;

// Something that runs tasks, now or later, on some thread.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void execute(Task task) = 0;
};

// A worker's run of one task taken from its queue: `lock` released while the task runs, a failure of the task
// swallowed (the worker goes on), the task and its captures dropped before `lock` is taken again.
template <class HeldLock>
void runReleased(HeldLock& lock, Task& task) {
    lock.unlock();
    try {
        task();
    } catch (...) {
    }
    task = nullptr;
    lock.lock();
}

// Runs each task at once on the calling thread.
class InlineExecutor final : public Executor {
public:
    void execute(Task task) override { task(); }
    static InlineExecutor& instance();
};

}  // namespace base::runtime
