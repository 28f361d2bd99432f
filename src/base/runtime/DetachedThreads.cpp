#include "base/runtime/DetachedThreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace base::runtime {
namespace {

thread_local bool currentIsDetached = false;

struct Live {
    std::mutex mutex;
    std::condition_variable finished;
    int count = 0;

    ~Live() {
        std::unique_lock lock(mutex);
        finished.wait_for(lock, std::chrono::seconds(5), [&] { return count == 0; });
    }
};

// Created on first detach, so it is destroyed before the statics that existed by then (loggers, connection caches).
Live& live() {
    static Live instance;
    return instance;
}

}  // namespace

void DetachedThreads::markCurrentDetached() {
    if (currentIsDetached) return;
    currentIsDetached = true;
    auto& l = live();
    std::lock_guard lock(l.mutex);
    ++l.count;
}

void DetachedThreads::currentFinished() {
    if (!currentIsDetached) return;
    currentIsDetached = false;
    auto& l = live();
    std::lock_guard lock(l.mutex);
    --l.count;
    l.finished.notify_all();
}

}  // namespace base::runtime
